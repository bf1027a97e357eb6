# Without Frameworks/ start-up ends naming the GLFW path and the loader's
# reason, with no stack trace and status 1.
source "$(dirname "$0")/common.bash"

bundle=$scratch/bundle
copy_bundle "$bundle" Resources
run velquor "$bundle/bin/velquor"
expect_status 1 velquor
lib=$bundle/Frameworks/libglfw.so.3
expect_lines "$scratch/velquor.err" \
    'tarnveld\.glfw\.SharedLibLoadException@source/tarnveld/glfw\.cpp\([0-9]+\): Failed to load one or more shared libraries:' \
    $'\t'"${lib//./\\.} - ${lib//./\\.}: cannot open shared object file: No such file or directory"
[ ! -s "$scratch/velquor.out" ] || fail "standard output is not empty"
