# The build copies into the bundle only what changed: on a copy of the project,
# a second build of the libraries and resources copies nothing, a touched
# shader is copied alone, and a file deleted from resources/ leaves the
# bundle's Resources/, while the files generated there at build time stay.
source "$(dirname "$0")/common.bash"

project=$scratch/project
build=$scratch/build
mkdir -p "$project"
cp -r "$SOURCE_DIR"/{CMakeLists.txt,source,resources,tools,bench} "$project/"
"$CMAKE_COMMAND" -S "$project" -B "$build" -DBUILD_TESTING=OFF >"$scratch/configure.out" 2>&1 ||
    fail "configuring the copy failed:"$'\n'"$(cat "$scratch/configure.out")"

# build NAME: builds the bundle's libraries and resources; the files it copied,
# one per line, in $scratch/NAME.copied.
build() {
    "$CMAKE_COMMAND" --build "$build" --target frameworks resources >"$scratch/$1.out" 2>&1 ||
        fail "build $1 failed:"$'\n'"$(cat "$scratch/$1.out")"
    sed -n 's/^\[ *[0-9]*%\] Copying //p' "$scratch/$1.out" >"$scratch/$1.copied"
}

# files DIR: the files under DIR, relative to it, sorted.
files() { (cd "$1" && find . -type f | sort); }

build first
[ "$(files "$build/Resources")" = "$(files "$project/resources")" ] ||
    fail "Resources/ differs from resources/:"$'\n'"$(diff <(files "$project/resources") <(files "$build/Resources"))"
[ -f "$build/Frameworks/libglfw.so.3" ] && [ -f "$build/Frameworks/libfreeimage.so.3" ] ||
    fail "Frameworks/ lacks a library: $(ls "$build/Frameworks")"

build unchanged
expect_lines "$scratch/unchanged.copied"

touch "$project/resources/shaders/water/water.frag.glsl"
build touched
expect_lines "$scratch/touched.copied" 'Resources/shaders/water/water\.frag\.glsl'

# A generated image stays; a file that no rule makes goes, like the deleted one.
mkdir -p "$build/Resources/images"
touch "$build/Resources/images/snow.png" "$build/Resources/images/stray.png"
rm "$project/resources/shaders/screen/screen.vert.glsl"
build deleted
expect_lines "$scratch/deleted.copied"
[ "$(files "$build/Resources")" = "$({ files "$project/resources"; echo ./images/snow.png; } | sort)" ] ||
    fail "Resources/ after the deletion:"$'\n'"$(files "$build/Resources")"
