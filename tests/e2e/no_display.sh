# Without a display the installed viewer cannot initialise GLFW: "Could not
# init GLFW", no trace, nothing on standard output, status 1.
source "$(dirname "$0")/common.bash"

copy_bundle "$scratch/bundle" Frameworks Resources
run velquor env -u DISPLAY -u WAYLAND_DISPLAY "$scratch/bundle/bin/velquor"
expect_status 1 velquor
expect_lines "$scratch/velquor.err" \
    'tarnveld\.error\.Exception@source/tarnveld/glfw\.cpp\([0-9]+\): Could not init GLFW'
[ ! -s "$scratch/velquor.out" ] || fail "standard output is not empty"
