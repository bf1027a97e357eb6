#!/bin/bash
# Soak test (not part of CI): runs the viewer for MINUTES (60 by default) under
# an Xvfb of its own on display :DISPLAY_NUMBER (a free one by default), feeds
# it random input (key presses, drags with the three buttons, scrolls both
# ways, window resizes) and prints its resident memory once a minute, then the
# first, last, largest and smallest figures and the means of the first and last
# ten. Each reading is taken with the window back at its start-up size of
# 1024 x 768 for two seconds, since the memory that Mesa holds for the window's
# buffers follows the window's size. Fails when the viewer ends early, writes
# to standard error, or does not end with status 0 once its window is closed.
#
#   tests/soak.sh [MINUTES] [DISPLAY_NUMBER]
#
# VELQUOR names the program to run (the build tree's by default).
set -u
minutes=${1:-60}
displayNumber=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
velquor=${VELQUOR:-$here/../build/bin/velquor}
closeWindow=${CLOSE_WINDOW:-$here/../build/tests/close-window}
[ -x "$velquor" ] || { echo "$0: no program at $velquor (build first)" >&2; exit 2; }

scratch=$(mktemp -d)
xvfbPid= viewerPid=
cleanUp() {
    [ -n "$viewerPid" ] && kill "$viewerPid" 2>/dev/null
    [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanUp EXIT
trap 'exit 143' TERM INT

# A private display: the given number, or one Xvfb picks (-displayfd).
if [ -n "$displayNumber" ]; then
    Xvfb ":$displayNumber" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfbPid=$!
    echo "$displayNumber" >"$scratch/display"
else
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
    xvfbPid=$!
fi
export DISPLAY=
for _ in $(seq 200); do
    number=$(head -n 1 "$scratch/display" 2>/dev/null)
    if [ -n "$number" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        break
    fi
    sleep 0.05
done
[ -n "$DISPLAY" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
export MESA_SHADER_CACHE_DISABLE=true

"$velquor" >"$scratch/out" 2>"$scratch/err" &
viewerPid=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --name '^Velquor$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$viewerPid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || { echo "$0: no window titled Velquor appeared: $(cat "$scratch/err")" >&2; exit 1; }

# rss: the viewer's resident memory in kB, at the start-up window size.
rss() {
    xdotool windowsize "$window" 1024 768
    sleep 2
    awk '/^VmRSS:/ { print $2 }' "/proc/$viewerPid/status"
}
keys=(space a z Return Escape Left Right Up Down F1 shift+q 1 9)

# One random action: a key press, a drag of one or more buttons across the
# window, a few scroll steps in one direction, or a new window size.
act() {
    case $((RANDOM % 4)) in
    0) xdotool key --window "$window" "${keys[RANDOM % ${#keys[@]}]}" ;;
    1)
        local buttons=() button
        for button in 1 2 3; do ((RANDOM % 2)) && buttons+=("$button"); done
        [ ${#buttons[@]} = 0 ] && buttons=(1)
        xdotool mousemove --window "$window" $((RANDOM % 600 + 50)) $((RANDOM % 500 + 50))
        for button in "${buttons[@]}"; do xdotool mousedown "$button"; done
        local step
        for step in 1 2 3 4 5; do
            xdotool mousemove_relative -- $((RANDOM % 121 - 60)) $((RANDOM % 121 - 60))
            sleep 0.02
        done
        for button in "${buttons[@]}"; do xdotool mouseup "$button"; done
        ;;
    2)
        local wheel=$((4 + RANDOM % 2))
        xdotool click --repeat $((RANDOM % 8 + 1)) --delay 10 "$wheel"
        ;;
    3) xdotool windowsize "$window" $((RANDOM % 1400 + 1)) $((RANDOM % 1100 + 1)) ;;
    esac
}

readings=("$(rss)")
echo "minute 0: ${readings[0]} kB"
end=$((SECONDS + minutes * 60))
nextReport=$((SECONDS + 60))
while [ $SECONDS -lt $end ]; do
    kill -0 "$viewerPid" 2>/dev/null || { echo "$0: the viewer ended early: $(cat "$scratch/err")" >&2; exit 1; }
    act >/dev/null 2>&1
    sleep 0.1
    if [ $SECONDS -ge $nextReport ]; then
        nextReport=$((nextReport + 60))
        readings+=("$(rss)")
        echo "minute $((${#readings[@]} - 1)): ${readings[-1]} kB"
    fi
done
# The summary, with the means of the first and the last ten readings, which
# show a trend through the noise of the driver's buffers.
printf '%s\n' "${readings[@]}" | awk '
    { value[NR] = $1; if (NR == 1 || $1 > largest) largest = $1; if (NR == 1 || $1 < smallest) smallest = $1 }
    END {
        span = NR < 10 ? NR : 10
        for (i = 1; i <= span; i++) { first += value[i]; last += value[NR - span + i] }
        printf "start %d kB, end %d kB, largest %d kB, smallest %d kB, mean of the first %d readings %d kB, of the last %d %d kB\n",
            value[1], value[NR], largest, smallest, span, first / span, span, last / span
    }'

# The ordinary end: the window is closed, the viewer ends with status 0 and
# has written nothing to standard error.
"$closeWindow" -t 10 Velquor || { echo "$0: could not close the window" >&2; exit 1; }
wait "$viewerPid"
status=$?
viewerPid=
[ "$status" = 0 ] || { echo "$0: the viewer ended with status $status" >&2; exit 1; }
[ ! -s "$scratch/err" ] || { echo "$0: standard error: $(cat "$scratch/err")" >&2; exit 1; }
echo "the viewer ended with status 0 and an empty standard error"
