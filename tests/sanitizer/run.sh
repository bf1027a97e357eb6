#!/bin/bash
# Runs the whole test suite of a sanitizer build (configured with
# -DVELQUOR_SANITIZE=ON) under a display, as `make test` does for the plain
# build: tests/sanitizer/run.sh BUILD_DIR [CTEST_ARGUMENT...]
# Any finding of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer
# ends the program at once with status 86, a status no test expects, so the
# test fails; the report is on its standard error. Beyond the defaults,
# AddressSanitizer also checks uses of stack memory after its function returned
# and the order of static initialisation.
set -u
if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [CTEST_ARGUMENT...]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$1
shift
export ASAN_OPTIONS=exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86
cd "$build" && exec "$here/../with-display.sh" ctest --output-on-failure "$@"
