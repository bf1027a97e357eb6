# Without a display GLFW cannot be initialised: "Could not init GLFW", no
# trace, status 1.
source "$(dirname "$0")/common.bash"

run velquor env -u DISPLAY -u WAYLAND_DISPLAY "$BUNDLE_DIR/bin/velquor"
expect_status 1 velquor
expect_lines "$scratch/velquor.err" \
    'tarnveld\.error\.Exception@source/tarnveld/glfw\.cpp\([0-9]+\): Could not init GLFW'
