#!/bin/sh
# Usage: copy_changed.sh SOURCE DESTINATION [SOURCE DESTINATION...]
#
# Copies each SOURCE to its DESTINATION with SOURCE's time stamp, unless
# DESTINATION already holds SOURCE's bytes and time stamp: a copy that is up to
# date is only read, never written. A SOURCE that differs in either way is
# copied, whether it is newer or older than DESTINATION. A symbolic link as
# SOURCE is followed, as cp does.
set -eu

while [ $# -gt 0 ]; do
    source=$1 destination=$2
    shift 2
    if [ "$(stat -L -c %y "$source")" = "$(stat -c %y "$destination" 2>/dev/null)" ] &&
        cmp -s "$source" "$destination"; then
        continue
    fi
    echo "Copying $destination"
    mkdir -p "$(dirname "$destination")"
    cp --preserve=timestamps "$source" "$destination"
done
