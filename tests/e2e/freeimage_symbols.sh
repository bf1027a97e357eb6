# A FreeImage library without FreeImage_GetPitch ends start-up with the
# missing-symbol message and the library's full path, before the main function;
# one with only the ten required names starts up without a message.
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
