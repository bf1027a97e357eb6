# The build copies into the bundle only what changed, and each copy holds its
# source's bytes and time stamp. On a copy of the project whose GLFW and
# FreeImage libraries lie in a directory of the test's own, the bundle's files
# are compared before and after each build: a second build writes none of
# them; a touched shader is copied alone; a library replaced by one that
# differs from the bundle's copy in its time stamp, its bytes or both, stamped
# earlier or later than the copy, as package upgrades and downgrades leave
# them, is copied again, and a process that had the old copy mapped keeps its
# bytes; a library named through a symbolic link is copied as the link's
# target; a copy that fails leaves no file behind; a file deleted from
# resources/ leaves the bundle's Resources/, while the files generated there at
# build time stay.
here=$(dirname "$0")
source "$here/common.bash"

project=$scratch/project
build=$scratch/build
system=$scratch/system
mkdir -p "$project" "$system"
cp -r "$SOURCE_DIR"/{CMakeLists.txt,source,resources,tools,bench} "$project/"
# GLFW's library is a symbolic link to the file its package holds, as Debian
# installs it; FreeImage's is the file itself. touch stamps a link's target,
# and the link keeps the time it was made, so the two differ.
libraries=(libfreeimage.so.3 libglfw.so.3)
cp "$BUNDLE_DIR"/Frameworks/libglfw.so.3 "$system/libglfw.so.3.3"
ln -s libglfw.so.3.3 "$system/libglfw.so.3"
cp "$BUNDLE_DIR"/Frameworks/libfreeimage.so.3 "$system/"
touch -d '2 hours ago' "${libraries[@]/#/$system/}"
"$CMAKE_COMMAND" -S "$project" -B "$build" -DBUILD_TESTING=OFF \
    -DGLFW_LIBRARY="$system/libglfw.so.3" -DFREEIMAGE_LIBRARY="$system/libfreeimage.so.3" \
    >"$scratch/configure.out" 2>&1 ||
    fail "configuring the copy failed:"$'\n'"$(cat "$scratch/configure.out")"

# build NAME: builds the bundle's libraries and resources.
build() {
    "$CMAKE_COMMAND" --build "$build" --target frameworks resources >"$scratch/$1.out" 2>&1 ||
        fail "build $1 failed:"$'\n'"$(cat "$scratch/$1.out")"
}

# state: each file of the bundle's Frameworks/ and Resources/, one per line,
# sorted: its path, inode, and modification and change times. Writing a file
# changes its change time, which no copy can set.
state() { (cd "$build" && find Frameworks Resources -type f -printf '%p %i %T@ %C@\n' | sort); }

# rebuild NAME PATH...: builds, and expects exactly the bundle's files PATH...
# to have been written, added or removed, and every other file to be as it was.
rebuild() {
    local name=$1
    shift
    state >"$scratch/$name.before"
    build "$name"
    state >"$scratch/$name.after"
    local changed expected
    changed=$(diff "$scratch/$name.before" "$scratch/$name.after" | sed -n 's/^[<>] \([^ ]*\) .*/\1/p' | sort -u)
    expected=$(printf '%s\n' "$@" | sort -u)
    [ "$changed" = "$expected" ] ||
        fail "build $name changed \"$changed\", expected \"$expected\":"$'\n'"$(diff "$scratch/$name.before" "$scratch/$name.after")"
}

# expect_copy SOURCE PATH: the bundle's file PATH is a file of its own (no
# symbolic link) holding the bytes and modification time of SOURCE, or of its
# target if SOURCE is a symbolic link.
expect_copy() {
    [ -f "$build/$2" ] && [ ! -L "$build/$2" ] || fail "$2 is no regular file: $(ls -l "$build/$2")"
    cmp -s "$1" "$build/$2" || fail "$2 does not hold the bytes of $1"
    [ "$(stat -L -c %y "$1")" = "$(stat -c %y "$build/$2")" ] ||
        fail "$2 is stamped $(stat -c %y "$build/$2"), its source $1 $(stat -L -c %y "$1")"
}

# files DIR: the files under DIR, relative to it, sorted.
files() { (cd "$1" && find . -type f -printf '%P\n' | sort); }

# expect_frameworks: Frameworks/ holds the two libraries and nothing else.
expect_frameworks() {
    [ "$(files "$build/Frameworks")" = "$(printf '%s\n' "${libraries[@]}")" ] ||
        fail "Frameworks/ holds: $(ls -A "$build/Frameworks")"
}

# hold_mapping PATH: starts a process that maps the bundle's file PATH as the
# dynamic loader maps a library (tests/e2e/hold_mapping.py) and waits until it
# has. It checks its mapping when expect_mapping_kept tells it to, or when this
# script ends.
hold_mapping() {
    coproc holder { exec python3 "$here/hold_mapping.py" "$build/$1" 2>"$scratch/holder.err"; }
    holder_pid=$holder_PID
    local answer=
    read -r -t 60 -u "${holder[0]}" answer
    [ "$answer" = mapped ] || fail "the mapping process did not map $1: $(cat "$scratch/holder.err")"
}

# expect_mapping_kept: the process of hold_mapping still has the bytes it
# mapped, and is alive to tell.
expect_mapping_kept() {
    echo check >&"${holder[1]}"
    local status=0
    wait "$holder_pid" || status=$?
    [ "$status" = 0 ] ||
        fail "the process that had the old copy mapped ended with status $status: $(cat "$scratch/holder.err")"
}

build first
[ "$(files "$build/Resources")" = "$(files "$project/resources")" ] ||
    fail "Resources/ differs from resources/:"$'\n'"$(diff <(files "$project/resources") <(files "$build/Resources"))"
expect_frameworks
for name in $(files "$project/resources"); do expect_copy "$project/resources/$name" "Resources/$name"; done
for name in "${libraries[@]}"; do expect_copy "$system/$name" "Frameworks/$name"; done

rebuild unchanged

touch "$project/resources/shaders/water/water.frag.glsl"
rebuild touched Resources/shaders/water/water.frag.glsl
expect_copy "$project/resources/shaders/water/water.frag.glsl" Resources/shaders/water/water.frag.glsl

# The libraries that replace the system's, each stamped earlier than the build.
# The system's own were stamped 2 hours ago and copied first. Those that differ
# in their bytes differ from their first byte on, so that a copy written into
# the bundle's file would change every byte mapped from it.
cp --preserve=timestamps "$system/libglfw.so.3" "$scratch/glfw-old"
{ echo upgraded && cat "$system/libglfw.so.3"; } >"$scratch/glfw-new"
touch -d '1 hour ago' "$scratch/glfw-new"
cp "$system/libfreeimage.so.3" "$scratch/freeimage-restamped"
touch -d '3 hours ago' "$scratch/freeimage-restamped"
{ echo rebuilt && cat "$system/libfreeimage.so.3"; } >"$scratch/freeimage-rebuilt"
touch -r "$scratch/freeimage-restamped" "$scratch/freeimage-rebuilt"

# Each case, in turn: its name, the library replaced and its replacement. A
# package's file (the link's target, for GLFW) is unpacked beside the old one,
# with the package's time stamp, and renamed over it, while a process has the
# bundle's copy mapped as a running viewer has. The upgrade is stamped later
# than the bundle's copy, the downgrade earlier, and shorter; the restamped
# library has the same bytes as the copy, the rebuilt one the copy's time stamp.
cases=(
    "upgraded libglfw.so.3 glfw-new"
    "downgraded libglfw.so.3 glfw-old"
    "restamped libfreeimage.so.3 freeimage-restamped"
    "rebuilt libfreeimage.so.3 freeimage-rebuilt"
)
for case in "${cases[@]}"; do
    read -r name library replacement <<<"$case"
    packaged=$(readlink -f "$system/$library")
    cp --preserve=timestamps "$scratch/$replacement" "$packaged.new"
    mv "$packaged.new" "$packaged"
    hold_mapping "Frameworks/$library"
    rebuild "$name" "Frameworks/$library"
    expect_copy "$system/$library" "Frameworks/$library"
    expect_mapping_kept
done

# A copy that fails, here from a source that does not exist, leaves the
# bundle's file as it was and no temporary file beside it.
sh "$project/tools/copy_changed.sh" "$system/missing" "$build/Frameworks/libglfw.so.3" >"$scratch/failed.out" 2>&1 &&
    fail "copying a missing source succeeded"
expect_frameworks
expect_copy "$system/libglfw.so.3" Frameworks/libglfw.so.3

# A generated image stays; a file that no rule makes goes, like the deleted one,
# and so does a temporary file that an interrupted copy left.
mkdir -p "$build/Resources/images"
touch "$build/Resources/images/snow.png" "$build/Resources/images/stray.png" \
    "$build/Resources/shaders/water/.water.frag.glsl.x1Y2z3"
rm "$project/resources/shaders/screen/screen.vert.glsl"
rebuild deleted Resources/images/stray.png Resources/shaders/screen/screen.vert.glsl \
    Resources/shaders/water/.water.frag.glsl.x1Y2z3
[ "$(files "$build/Resources")" = "$({ files "$project/resources"; echo images/snow.png; } | sort)" ] ||
    fail "Resources/ after the deletion:"$'\n'"$(files "$build/Resources")"
