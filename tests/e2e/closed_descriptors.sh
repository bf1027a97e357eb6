# The viewer started with standard input, output or error closed finds
# /dev/null on that descriptor, so nothing it opens later (the X connection)
# takes the descriptor's place and nothing meant for the closed stream reaches
# it: the viewer draws, and ends with status 0 once its window is closed.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

# start_without DESCRIPTOR: the viewer with that descriptor closed and the other
# two output streams to /dev/null and $scratch/viewer.err.
start_without() {
    local viewer=$BUNDLE_DIR/bin/velquor
    : >"$scratch/viewer.err"
    case $1 in
    0) (exec timeout 120 "$viewer" <&- >/dev/null 2>"$scratch/viewer.err") & ;;
    1) (exec timeout 120 "$viewer" >&- 2>"$scratch/viewer.err") & ;;
    2) (exec timeout 120 "$viewer" >/dev/null 2>&-) & ;;
    esac
    watch_viewer $!
}

for descriptor in 0 1 2; do
    start_without $descriptor
    read -r viewer _ <"/proc/$pid/task/$pid/children"
    opened=$(readlink "/proc/$viewer/fd/$descriptor")
    [ "$opened" = /dev/null ] || fail "descriptor $descriptor of the viewer is $opened, not /dev/null"
    wait_for_planet "without-$descriptor"
    close_viewer
    expect_status 0 viewer
    [ ! -s "$scratch/viewer.err" ] || fail "unexpected standard error: $(cat "$scratch/viewer.err")"
done
