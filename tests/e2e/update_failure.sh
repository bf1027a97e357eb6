# A failure thrown from an update handler ends the loop and reaches the
# report with its trace; GLFW is terminated, standard output flushed, status 1.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

run app "$E2E_APP" fail-update
expect_status 1 app
expect_lines "$scratch/app.out" 'e2e_app output'
err=$scratch/app.err
head -n 2 "$err" >"$scratch/head"
expect_lines "$scratch/head" \
    'tarnveld\.error\.Exception@tests/e2e/e2e_app\.cpp\([0-9]+\): update handler failed' \
    '----------------'
expect_contains "$err" "tarnveld::Shell::run()"
expect_contains "$err" "tarnveld::runApplication(int (*)())"
[ "$(tail -n 1 "$err")" = "GLFW terminated" ] || fail "GLFW is still initialised"
