# Helpers for the end-to-end tests (sourced, not a test itself). A script that
# sets NEEDS_DISPLAY=1 before sourcing this is run again under with-display.sh
# when no display answers. Every script gets a scratch directory, removed on exit.
set -u

if [ "${NEEDS_DISPLAY:-0}" = 1 ] && ! { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
    exec "$WITH_DISPLAY" bash "$0" "$@"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# copy_bundle DIR [PART...]: bin/velquor of the installed bundle in DIR/bin, and
# each named part (Frameworks, Resources) of it copied whole. The build's bundle
# is installed under $scratch/installed on first use.
copy_bundle() {
    local dir=$1
    shift
    [ -d "$scratch/installed" ] || install_bundle "$scratch/installed"
    mkdir -p "$dir/bin"
    cp "$scratch/installed/bin/velquor" "$dir/bin/"
    local part
    for part in "$@"; do cp -r "$scratch/installed/$part" "$dir/"; done
}

# install_bundle PREFIX: the build's bundle installed under PREFIX, as a user
# installs it.
install_bundle() {
    "$CMAKE_COMMAND" --install "$BUNDLE_DIR" --prefix "$1" >/dev/null || fail "install into $1 failed"
}

# run NAME CMD...: runs CMD (60 s at most) with its output in $scratch/NAME.out
# and $scratch/NAME.err; its status in $status.
run() {
    local name=$1
    shift
    timeout 60 "$@" >"$scratch/$name.out" 2>"$scratch/$name.err"
    status=$?
}

expect_status() {
    [ "$status" = "$1" ] || fail "status $status, expected $1; stderr:"$'\n'"$(cat "$scratch/$2.err")"
}

# expect_contains FILE TEXT / expect_lacks FILE TEXT: literal, across lines.
expect_contains() {
    [[ "$(cat "$1")" == *"$2"* ]] || fail "$1 lacks:"$'\n'"$2"$'\n'"it holds:"$'\n'"$(cat "$1")"
}
expect_lacks() {
    [[ "$(cat "$1")" != *"$2"* ]] || fail "$1 holds:"$'\n'"$2"$'\n'"it holds:"$'\n'"$(cat "$1")"
}

# expect_lines FILE PATTERN...: the file's lines match the extended regular
# expressions one for one.
expect_lines() {
    local file=$1
    shift
    local -a lines
    mapfile -t lines <"$file"
    [ "${#lines[@]}" = "$#" ] || fail "$file has ${#lines[@]} lines, expected $#:"$'\n'"$(cat "$file")"
    local i=0 pattern
    for pattern in "$@"; do
        [[ "${lines[$i]}" =~ ^$pattern$ ]] || fail "line $((i + 1)) of $file is \"${lines[$i]}\", expected /$pattern/"
        i=$((i + 1))
    done
}

# start_viewer EXECUTABLE [STDOUT]: starts the viewer (120 s at most) with its
# standard output in STDOUT ($scratch/viewer.out by default) and its standard
# error in $scratch/viewer.err, then watches it (watch_viewer).
start_viewer() {
    (exec timeout 120 "$1" >"${2:-$scratch/viewer.out}" 2>"$scratch/viewer.err") &
    watch_viewer $!
}

# watch_viewer PID: takes the viewer started in the background as
# `timeout 120 VIEWER`, with its standard error in $scratch/viewer.err, as $pid,
# and waits for its window, whose id goes to $window. The viewer is stopped, if
# still running, on exit.
watch_viewer() {
    pid=$1
    trap 'kill $pid 2>/dev/null; rm -rf "$scratch"' EXIT
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --name '^Velquor$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && return
        kill -0 "$pid" 2>/dev/null || fail "the viewer ended early: $(cat "$scratch/viewer.err")"
        sleep 0.1
    done
    fail "no window titled Velquor appeared"
}

# close_viewer: asks the window to close and waits for the viewer; its status
# in $status.
close_viewer() {
    "$CLOSE_WINDOW" -t 10 Velquor || fail "could not ask the window to close"
    wait "$pid"
    status=$?
}

# expect_build_reports: the viewer's standard output holds the ten build
# reports and nothing else.
expect_build_reports() {
    local reports=() i
    for i in $(seq 10); do reports+=("Successfully recompiled shader"); done
    expect_lines "$scratch/viewer.out" "${reports[@]}"
}

# expect_clean_run: the viewer ended with status 0, wrote the ten build reports
# and nothing else to standard output, and nothing to standard error.
expect_clean_run() {
    expect_status 0 viewer
    expect_build_reports
    [ ! -s "$scratch/viewer.err" ] || fail "unexpected standard error: $(cat "$scratch/viewer.err")"
}

# shot NAME: the window's contents as $scratch/NAME.png.
shot() { xwd -silent -id "$window" | convert xwd:- "png:$scratch/$1.png"; }

# bright NAME [GEOMETRY]: the fraction of pixels (of the region) brighter than 10 %.
bright() {
    convert "$scratch/$1.png" ${2:+-crop "$2" +repage} -colorspace Gray -threshold 10% -format '%[fx:mean]' info:
}

# wait_for_planet NAME: waits (60 s at most) for the start-up view in the
# 1024 x 768 window: the planet lights up its middle and its top-left corner is
# dark space. Until the first frame the window shows whatever lay beneath it.
# The last shot is $scratch/NAME.png.
wait_for_planet() {
    for _ in $(seq 600); do
        shot "$1"
        above "$(bright "$1" 412x300+306+234)" 0.3 && above 0.05 "$(bright "$1" 300x200+0+0)" && return
        sleep 0.1
    done
    fail "no planet in the middle of the window"
}

# above X Y: X > Y as decimals.
above() { awk -v x="$1" -v y="$2" 'BEGIN { exit !(x > y) }'; }
