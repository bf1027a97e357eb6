# The installed bundle has bin/velquor, Frameworks/ with both libraries and
# Resources/; it runs from any working directory and through a symbolic link,
# and a window closed by the user ends it with status 0. So does the build tree's.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

prefix=$scratch/prefix
install_bundle "$prefix"
for path in bin/velquor Frameworks/libglfw.so.3 Frameworks/libfreeimage.so.3; do
    [ -f "$prefix/$path" ] || fail "$path is not installed"
done
[ -d "$prefix/Resources" ] || fail "Resources/ is not installed"

# run_and_close NAME EXECUTABLE: starts it in $scratch/elsewhere, closes its
# window, and waits for it.
run_and_close() {
    local name=$1 executable=$2
    mkdir -p "$scratch/elsewhere"
    (cd "$scratch/elsewhere" && exec timeout 60 "$executable" >"$scratch/$name.out" 2>"$scratch/$name.err") &
    local pid=$!
    "$CLOSE_WINDOW" -t 30 Velquor || { kill "$pid"; fail "$name: no window named Velquor appeared"; }
    wait "$pid"
    status=$?
}

ln -s "$prefix/bin/velquor" "$scratch/velquor-link"
run_and_close installed "$scratch/velquor-link"
expect_status 0 installed
[ ! -s "$scratch/installed.err" ] || fail "unexpected standard error: $(cat "$scratch/installed.err")"

run_and_close build-tree "$BUNDLE_DIR/bin/velquor"
expect_status 0 build-tree
