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

# copy_bundle DIR [PART...]: bin/velquor of the build's bundle in DIR/bin, and
# each named part (Frameworks, Resources) copied whole.
copy_bundle() {
    local dir=$1
    shift
    mkdir -p "$dir/bin"
    cp "$BUNDLE_DIR/bin/velquor" "$dir/bin/"
    local part
    for part in "$@"; do cp -r "$BUNDLE_DIR/$part" "$dir/"; done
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
