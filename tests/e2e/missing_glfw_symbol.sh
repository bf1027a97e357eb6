# A GLFW library without glfwGetKey ends start-up with the missing-symbol
# message and the library's full path, with no trace; GLFW is not terminated.
source "$(dirname "$0")/common.bash"

bundle=$scratch/bundle
copy_bundle "$bundle" Resources Frameworks
cp "$STANDIN_GLFW_WITHOUT_GET_KEY" "$bundle/Frameworks/libglfw.so.3"
run velquor "$bundle/bin/velquor"
expect_status 1 velquor
expect_lines "$scratch/velquor.err" \
    'tarnveld\.glfw\.SymbolLoadException@source/tarnveld/glfw\.cpp\([0-9]+\): Failed to load symbol glfwGetKey from shared library '"${bundle//./\\.}"'/Frameworks/libglfw\.so\.3'
[ ! -s "$scratch/velquor.out" ] || fail "standard output is not empty"
