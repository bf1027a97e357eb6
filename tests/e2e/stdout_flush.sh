# Standard output is flushed at the end; when that fails the system's text is
# reported and a status of 0 becomes 1. So it does when an earlier write failed
# (more output than the buffer holds), and for the installed viewer, whose
# window the user closes, whether its reports went to a full device or to a
# pipe that no one reads any more.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

run app "$E2E_APP" print
expect_status 0 app
expect_lines "$scratch/app.out" 'e2e_app output'
[ ! -s "$scratch/app.err" ] || fail "unexpected standard error: $(cat "$scratch/app.err")"

run full bash -c '"$0" print >/dev/full' "$E2E_APP"
expect_status 1 full
expect_lines "$scratch/full.err" 'Failed to flush stdout: No space left on device'

run much bash -c '"$0" print-much >/dev/full' "$E2E_APP"
expect_status 1 much
expect_lines "$scratch/much.err" 'Failed to flush stdout: Input/output error'

copy_bundle "$scratch/bundle" Frameworks Resources
start_viewer "$scratch/bundle/bin/velquor" /dev/full
close_viewer
expect_status 1 viewer
expect_lines "$scratch/viewer.err" 'Failed to flush stdout: No space left on device'

# The pipe's only reader is gone before the viewer starts: its reports fail
# with "Broken pipe" instead of ending it by a signal.
mkfifo "$scratch/pipe"
exec 3<>"$scratch/pipe" 4>"$scratch/pipe" 3<&-
(exec timeout 120 "$scratch/bundle/bin/velquor" >&4 2>"$scratch/viewer.err") &
exec 4>&-
watch_viewer $!
close_viewer
expect_status 1 viewer
expect_lines "$scratch/viewer.err" 'Failed to flush stdout: Broken pipe'
