# When FreeImage is missing after GLFW was initialised, start-up ends with no
# trace, the main function never runs and glfwTerminate is not called. The
# stand-in GLFW lacks every optional entry point, which does not matter.
source "$(dirname "$0")/common.bash"

bundle=$scratch/bundle
copy_bundle "$bundle" Resources
mkdir "$bundle/Frameworks"
cp "$STANDIN_GLFW" "$bundle/Frameworks/libglfw.so.3"
run velquor "$bundle/bin/velquor"
expect_status 1 velquor
lib=$bundle/Frameworks/libfreeimage.so.3
expect_lines "$scratch/velquor.err" \
    'tarnveld\.glfw\.SharedLibLoadException@source/tarnveld/glfw\.cpp\([0-9]+\): Failed to load one or more shared libraries:' \
    $'\t'"${lib//./\\.} - ${lib//./\\.}: cannot open shared object file: No such file or directory"
