# A FreeImage library without FreeImage_GetPitch ends start-up with the
# missing-symbol message and the library's full path, before the main function,
# in a small application and in the installed viewer; one with only the ten
# required names, none of the optional conversions among them, starts up
# without a message.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

bundle=$scratch/bundle
copy_bundle "$bundle" Resources
cp "$E2E_APP" "$bundle/bin/"
mkdir "$bundle/Frameworks"
cp "$STANDIN_GLFW" "$bundle/Frameworks/libglfw.so.3"

cp "$STANDIN_FREEIMAGE_WITHOUT_GET_PITCH" "$bundle/Frameworks/libfreeimage.so.3"
run without "$bundle/bin/e2e_app" print
expect_status 1 without
expect_lines "$scratch/without.err" \
    'tarnveld\.glfw\.SymbolLoadException@source/tarnveld/glfw\.cpp\([0-9]+\): Failed to load symbol FreeImage_GetPitch from shared library '"${bundle//./\\.}"'/Frameworks/libfreeimage\.so\.3'
expect_lacks "$scratch/without.out" "e2e_app output"

cp "$STANDIN_FREEIMAGE" "$bundle/Frameworks/libfreeimage.so.3"
run required "$bundle/bin/e2e_app" print
expect_status 0 required
expect_contains "$scratch/required.out" "e2e_app output"
expect_lines "$scratch/required.err" 'stand-in glfwTerminate'

viewer=$scratch/viewer
copy_bundle "$viewer" Frameworks Resources
cp "$STANDIN_FREEIMAGE_WITHOUT_GET_PITCH" "$viewer/Frameworks/libfreeimage.so.3"
run viewer "$viewer/bin/velquor"
expect_status 1 viewer
expect_lines "$scratch/viewer.err" \
    'tarnveld\.glfw\.SymbolLoadException@source/tarnveld/glfw\.cpp\([0-9]+\): Failed to load symbol FreeImage_GetPitch from shared library '"${viewer//./\\.}"'/Frameworks/libfreeimage\.so\.3'
[ ! -s "$scratch/viewer.out" ] || fail "standard output is not empty"
