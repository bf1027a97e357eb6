#!/bin/bash
# Prints the frame benchmark's two tables: llvmpipe with its default number of
# threads, then with LP_NUM_THREADS=2. Runs under the current display or a
# private Xvfb (tests/with-display.sh). `make bench` builds first and runs this.
# Usage: bench/frame.sh [BUILD_DIR [frame_bench options...]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
bench=$(cd "$build" && pwd)/bench/frame_bench
if [ ! -x "$bench" ]; then
    echo "$0: $bench is missing; build first (make build)" >&2
    exit 1
fi
exec "$root/tests/with-display.sh" bash -c \
    'env -u LP_NUM_THREADS "$0" "$@" && echo && LP_NUM_THREADS=2 "$0" "$@"' "$bench" "$@"
