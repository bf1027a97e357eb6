# A shader that does not compile does not stop the installed viewer: its
# "... could not be compiled:" text and OpenGL's log take that renderer's place
# among the ten build reports on standard output, the viewer keeps running and
# draws that pass, the atmosphere here, in solid red, and it ends with status 0
# when its window is closed.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

bundle=$scratch/bundle
copy_bundle "$bundle" Frameworks Resources
echo 'this is not GLSL;' >>"$bundle/Resources/shaders/atmosphere/atmosphere.frag.glsl"
start_viewer "$bundle/bin/velquor"
wait_for_planet start

# The atmosphere shell covers the planet: the middle of the window is red.
red=0
for _ in $(seq 100); do
    shot red
    red=$(convert "$scratch/red.png" -crop 412x300+306+234 +repage -scale 25% \
        -fx 'r > 0.9 && g < 0.1 && b < 0.1' -format '%[fx:mean]' info:)
    above "$red" 0.5 && break
    sleep 0.1
done
above "$red" 0.5 || fail "the atmosphere is not drawn in red (red part of the middle: $red)"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the viewer ended: $(cat "$scratch/viewer.err")"

# Terrain and water build, the atmosphere fails with its log, the seven others
# build: each report is there while the viewer still runs.
out=$scratch/viewer.out
mapfile -t lines <"$out"
success="Successfully recompiled shader"
[ "${lines[0]-}" = "$success" ] && [ "${lines[1]-}" = "$success" ] &&
    [ "${lines[2]-}" = "Fragment Shader could not be compiled:" ] ||
    fail "the reports do not begin with two builds and the atmosphere's failure:"$'\n'"$(cat "$out")"
expect_contains "$out" "error"
tail -n 7 "$out" >"$scratch/rest"
expect_lines "$scratch/rest" "$success" "$success" "$success" "$success" "$success" "$success" "$success"
[ "$(grep -c "^$success\$" "$out")" = 9 ] || fail "not nine successful builds:"$'\n'"$(cat "$out")"

close_viewer
expect_status 0 viewer
[ ! -s "$scratch/viewer.err" ] || fail "unexpected standard error: $(cat "$scratch/viewer.err")"
