# The build copies into the bundle only what changed, and each copy holds its
# source's bytes and time stamp. On a copy of the project whose GLFW and
# FreeImage libraries lie in a directory of the test's own, the bundle's files
# are compared before and after each build: a second build writes none of
# them; a touched shader is copied alone; a library replaced by one that
# differs from the bundle's copy in its time stamp, its bytes or both, stamped
# earlier or later than the copy, as package upgrades and downgrades leave
# them, is copied again; a file deleted from resources/ leaves the bundle's
# Resources/, while the files generated there at build time stay.
source "$(dirname "$0")/common.bash"

project=$scratch/project
build=$scratch/build
system=$scratch/system
mkdir -p "$project" "$system"
cp -r "$SOURCE_DIR"/{CMakeLists.txt,source,resources,tools,bench} "$project/"
cp "$BUNDLE_DIR"/Frameworks/{libglfw.so.3,libfreeimage.so.3} "$system/"
touch -d '2 hours ago' "$system"/*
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

# expect_copy SOURCE PATH: the bundle's file PATH holds SOURCE's bytes and
# modification time.
expect_copy() {
    cmp -s "$1" "$build/$2" || fail "$2 does not hold the bytes of $1"
    [ "$(stat -c %y "$1")" = "$(stat -c %y "$build/$2")" ] ||
        fail "$2 is stamped $(stat -c %y "$build/$2"), its source $1 $(stat -c %y "$1")"
}

# files DIR: the files under DIR, relative to it, sorted.
files() { (cd "$1" && find . -type f -printf '%P\n' | sort); }

build first
[ "$(files "$build/Resources")" = "$(files "$project/resources")" ] ||
    fail "Resources/ differs from resources/:"$'\n'"$(diff <(files "$project/resources") <(files "$build/Resources"))"
[ "$(files "$build/Frameworks")" = "$(files "$system")" ] ||
    fail "Frameworks/ holds: $(ls "$build/Frameworks")"
for name in $(files "$project/resources"); do expect_copy "$project/resources/$name" "Resources/$name"; done
for name in $(files "$system"); do expect_copy "$system/$name" "Frameworks/$name"; done

rebuild unchanged

touch "$project/resources/shaders/water/water.frag.glsl"
rebuild touched Resources/shaders/water/water.frag.glsl
expect_copy "$project/resources/shaders/water/water.frag.glsl" Resources/shaders/water/water.frag.glsl

# The libraries that replace the system's, each stamped earlier than the build.
# The system's own were stamped 2 hours ago and copied first.
cp --preserve=timestamps "$system/libglfw.so.3" "$scratch/glfw-old"
{ cat "$system/libglfw.so.3" && echo upgraded; } >"$scratch/glfw-new"
touch -d '1 hour ago' "$scratch/glfw-new"
cp "$system/libfreeimage.so.3" "$scratch/freeimage-restamped"
touch -d '3 hours ago' "$scratch/freeimage-restamped"
{ cat "$system/libfreeimage.so.3" && echo rebuilt; } >"$scratch/freeimage-rebuilt"
touch -r "$scratch/freeimage-restamped" "$scratch/freeimage-rebuilt"

# Each case, in turn: its name, the library replaced and its replacement. A
# package's file is unpacked beside the old one, with the package's time
# stamp, and renamed over it. The upgrade is stamped later than the bundle's
# copy, the downgrade earlier; the restamped library has the same bytes as the
# copy, the rebuilt one the copy's time stamp.
cases=(
    "upgraded libglfw.so.3 glfw-new"
    "downgraded libglfw.so.3 glfw-old"
    "restamped libfreeimage.so.3 freeimage-restamped"
    "rebuilt libfreeimage.so.3 freeimage-rebuilt"
)
for case in "${cases[@]}"; do
    read -r name library replacement <<<"$case"
    cp --preserve=timestamps "$scratch/$replacement" "$system/$library.new"
    mv "$system/$library.new" "$system/$library"
    rebuild "$name" "Frameworks/$library"
    expect_copy "$system/$library" "Frameworks/$library"
done

# A generated image stays; a file that no rule makes goes, like the deleted one.
mkdir -p "$build/Resources/images"
touch "$build/Resources/images/snow.png" "$build/Resources/images/stray.png"
rm "$project/resources/shaders/screen/screen.vert.glsl"
rebuild deleted Resources/images/stray.png Resources/shaders/screen/screen.vert.glsl
[ "$(files "$build/Resources")" = "$({ files "$project/resources"; echo images/snow.png; } | sort)" ] ||
    fail "Resources/ after the deletion:"$'\n'"$(files "$build/Resources")"
