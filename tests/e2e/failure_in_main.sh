# A failure that escapes the main function (here the window cannot be made) is
# reported with its stack trace, then GLFW is terminated; status 1.
source "$(dirname "$0")/common.bash"

bundle=$scratch/bundle
copy_bundle "$bundle" Resources Frameworks
cp "$STANDIN_GLFW" "$bundle/Frameworks/libglfw.so.3"
run velquor "$bundle/bin/velquor"
expect_status 1 velquor
err=$scratch/velquor.err
head -n 2 "$err" >"$scratch/head"
expect_lines "$scratch/head" \
    'tarnveld\.error\.Exception@source/tarnveld/glfw\.cpp\([0-9]+\): Could not create window' \
    '----------------'
expect_contains "$err" "tarnveld::Shell::mainShell()"
[ "$(tail -n 1 "$err")" = "stand-in glfwTerminate" ] || fail "glfwTerminate did not run last"
