#!/bin/sh
# Usage: copy_changed.sh SOURCE DESTINATION [SOURCE DESTINATION...]
#
# Copies each SOURCE to its DESTINATION with SOURCE's time stamp, unless
# DESTINATION already holds SOURCE's bytes and time stamp: a copy that is up to
# date is only read, never written. A SOURCE that differs in either way is
# copied, whether it is newer or older than DESTINATION. A symbolic link as
# SOURCE is followed: its target's bytes and time stamp are compared and copied.
#
# The copy is written to a temporary file beside DESTINATION and renamed over
# it, so that a process that has DESTINATION mapped, as a viewer running from
# the bundle has its libraries, keeps the bytes it mapped: writing into the
# file would change them under it, and truncating it would end it with SIGBUS.
# The temporary file is removed if the copy fails or the script is stopped.
set -eu

temporary=
trap '[ -z "$temporary" ] || rm -f "$temporary"' EXIT
trap 'exit 1' HUP INT TERM

while [ $# -gt 0 ]; do
    source=$1 destination=$2
    shift 2
    if [ "$(stat -L -c %y "$source")" = "$(stat -c %y "$destination" 2>/dev/null)" ] &&
        cmp -s "$source" "$destination"; then
        continue
    fi
    echo "Copying $destination"
    directory=$(dirname "$destination")
    mkdir -p "$directory"
    temporary=$(mktemp "$directory/.$(basename "$destination").XXXXXX")
    # mktemp makes the file readable by its owner alone; the copy takes the
    # source's permissions with its time stamp.
    cp --preserve=mode,timestamps "$source" "$temporary"
    mv -f "$temporary" "$destination"
    temporary=
done
