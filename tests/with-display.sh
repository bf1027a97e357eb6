#!/bin/bash
# Runs CMD... under an X display: the current one when it answers, otherwise a
# private Xvfb (1280x1024x24, black root, no TCP) on a free display number,
# which is stopped afterwards. Shader caching is off so runs are hermetic.
# Returns CMD's status.
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 CMD..." >&2
    exit 2
fi
export MESA_SHADER_CACHE_DISABLE=true

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi

numberFile=$(mktemp)
xvfbPid=
stopXvfb() {
    if [ -n "$xvfbPid" ]; then
        kill "$xvfbPid" 2>/dev/null
        wait "$xvfbPid" 2>/dev/null
        xvfbPid=
    fi
    rm -f "$numberFile"
}
trap stopXvfb EXIT
trap 'exit 143' TERM INT

# -displayfd makes Xvfb pick a free display number and write it out; -br gives
# a black root window, so a window that has not drawn yet shows black, not
# the default pattern or what an earlier window left.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
xvfbPid=$!

for _ in $(seq 200); do
    number=$(head -n 1 "$numberFile")
    if [ -n "$number" ] && xdpyinfo -display ":$number" >/dev/null 2>&1; then
        break
    fi
    number=
    if ! kill -0 "$xvfbPid" 2>/dev/null; then break; fi
    sleep 0.05
done
if [ -z "$number" ]; then
    echo "$0: Xvfb did not start" >&2
    exit 1
fi

export DISPLAY=":$number"
"$@"
status=$?
exit "$status"
