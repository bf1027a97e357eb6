# A failure that escapes the main function (here the window cannot be made) is
# reported with its stack trace, then GLFW is terminated; status 1. The frames
# name the functions, those of no exported name too, with their source lines:
# the first is the function that raised the failure, at the report's line.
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
line=$(head -n 1 "$err" | sed 's/.*glfw\.cpp(\([0-9]*\)).*/\1/')
frame=$(sed -n 3p "$err")
[[ "$frame" =~ finishWindow.*\ at\ [^\ ]*source/tarnveld/glfw\.cpp:$line(,|$) ]] ||
    fail "the first frame does not name finishWindow at glfw.cpp:$line:"$'\n'"$(cat "$err")"
[ "$(tail -n 1 "$err")" = "stand-in glfwTerminate" ] || fail "glfwTerminate did not run last"
