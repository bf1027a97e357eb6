# A resource the viewer cannot use ends start-up on a copy of the installed
# bundle: the failure, naming the file (or the extension), is reported on
# standard error with its stack trace, standard output holds only the build
# reports of the renderers made before it, and the process exits normally with
# status 1 (never through a signal), after GLFW was terminated.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

# escape TEXT: TEXT as a literal part of an extended regular expression.
escape() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }

# row NAME REPORTS PATTERN CHANGE ARGUMENT: a fresh copy of the installed bundle
# in $scratch/NAME, changed by CHANGE: "remove" deletes the resource ARGUMENT,
# "append" adds the printf text after "=" in "FILE=TEXT" to the resource FILE,
# "garble" replaces the resource ARGUMENT by 4096 random bytes, "truncate"
# keeps only its first 300 bytes (a known format whose data breaks off), and
# "env" runs the viewer with the assignment ARGUMENT in its environment. Then
# the viewer is run; the first line of standard error must match PATTERN, in
# which FILE stands for the full path of the resource, and standard output must
# hold REPORTS build reports and nothing else of ours (Mesa's own warning that
# it keeps a hidden extension enabled inside is left out).
row() {
    local name=$1 reports=$2 pattern=$3 change=$4 argument=$5
    local bundle=$scratch/$name
    copy_bundle "$bundle" Frameworks Resources
    local resource=${argument%%=*} environment=()
    local path=$bundle/Resources/$resource
    case $change in
    remove) rm "$path" ;;
    append) printf "${argument#*=}" >>"$path" ;;
    truncate) truncate -s 300 "$path" ;;
    garble) python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(random.randbytes(4096))' >"$path" ;;
    env) environment=("$argument") ;;
    esac
    run "$name" env "${environment[@]}" "$bundle/bin/velquor"
    expect_status 1 "$name"
    local err=$scratch/$name.err
    head -n 2 "$err" >"$scratch/$name.head"
    local escaped
    escaped=$(escape "$path")
    expect_lines "$scratch/$name.head" "${pattern//FILE/"$escaped"}" '----------------'
    expect_contains "$err" "velquor::main()"
    grep -v "^Warning: extension '.*' cannot be disabled$" "$scratch/$name.out" >"$scratch/$name.ours"
    local expected=() i
    for ((i = 0; i < reports; i++)); do expected+=("Successfully recompiled shader"); done
    expect_lines "$scratch/$name.ours" "${expected[@]}"
}

file='tarnveld\.error\.FileException@source/tarnveld/source\.cpp\([0-9]+\): FILE: No such file or directory'
utf='tarnveld\.source\.UTFException@source/tarnveld/source\.cpp\([0-9]+\): '
decode='tarnveld\.error\.Exception@source/tarnveld/img\.cpp\([0-9]+\): Image file FILE could not be decoded'
include='tarnveld\.error\.Exception@source/tarnveld/renderer\.cpp\([0-9]+\): Shader include files need the OpenGL extension GL_ARB_shading_language_include, which this context does not offer'

# The terrain include is read by the first renderer, before any report.
row terrain-include 0 "$file" remove shaders/inc/terrain.glsl
# The screen pass is never drawn, yet its sources are read like all others.
row screen-vertex 5 "$file" remove shaders/screen/screen.vert.glsl
row invalid-utf8 1 "$utf"'Invalid UTF-8 sequence \(at index [0-9]+\)' append 'shaders/water/water.frag.glsl=// \x80 stray\n'
row cut-utf8 3 "$utf"'Attempted to decode past the end of a string \(at index [0-9]+\)' append 'shaders/shadow/shadow.frag.glsl=// \xe2\x82'
row missing-image 1 "$file" remove images/snow.png
row garbled-image 9 "$decode" garble images/moonfull.png
row truncated-image 1 "$decode" truncate images/terrain_mix2.png
row no-include-extension 0 "$include" env MESA_EXTENSION_OVERRIDE=-GL_ARB_shading_language_include

# GLFW is terminated after the report: the real GLFW behind a library that
# reports its glfwTerminate, in the bundle that misses the terrain include.
cp "$TERMINATE_WITNESS" "$scratch/terrain-include/Frameworks/libglfw.so.3"
run witnessed "$scratch/terrain-include/bin/velquor"
expect_status 1 witnessed
[ "$(tail -n 1 "$scratch/witnessed.err")" = "glfwTerminate returned" ] ||
    fail "glfwTerminate did not run after the report:"$'\n'"$(cat "$scratch/witnessed.err")"
expect_contains "$scratch/witnessed.err" "terrain.glsl: No such file or directory"
