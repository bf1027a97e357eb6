# The viewer as a user sees it: ten build reports and nothing else on standard
# output, there by the first frame, a window titled "Velquor" showing a lit planet against the stars, a
# key press that changes the terrain, a drag that turns the view, a scroll that
# moves it away, and status 0 once the window is closed.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

start_viewer "$BUNDLE_DIR/bin/velquor"

# changed A B GEOMETRY [SCALE]: the fraction of pixels of the region whose
# colour differs by more than 8 % between the two shots, after scaling the
# region down to SCALE (100 % by default). Scaling down averages away the
# water's glitter and the few pixels a slow spin moves.
changed() {
    local name
    for name in "$1" "$2"; do
        convert "$scratch/$name.png" -crop "$3" +repage -scale "${4:-100%}" "$scratch/$name-region.png"
    done
    local count total
    count=$(compare -metric AE -fuzz 8% "$scratch/$1-region.png" "$scratch/$2-region.png" null: 2>&1)
    total=$(identify -format '%[fx:w*h]' "$scratch/$1-region.png")
    awk -v c="$count" -v t="$total" 'BEGIN { printf "%.4f\n", c / t }'
}

# three_tries CHECK: CHECK passes at least once in three runs.
three_tries() {
    "$1" || "$1" || "$1"
}

centre=412x300+306+234
wait_for_planet start
# Each report was written when its program was built, not held back until the end.
expect_build_reports

# A planet, not a flat patch: a spread of colours in the middle, dark corners
# with a few bright stars.
spread=$(convert "$scratch/start.png" -crop $centre +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)
above "$spread" 0.05 || fail "the planet has no detail (grey deviation $spread)"
corner=300x200+0+0
stars=$(bright start $corner)
above "$stars" 0 || fail "no stars in the top-left corner"
above 0.05 "$stars" || fail "the top-left corner is not space ($stars bright)"

# A key press draws a new terrain: the planet changes far more than its spin
# alone changes it over the same time. A moon's shadow can sweep across the
# planet within that time, so a check gets three tries.
key_changes_terrain() {
    shot before-key
    sleep 0.3
    shot spun
    xdotool key space
    sleep 0.3
    shot after-key
    local spin key
    spin=$(changed before-key spun $centre 6.25%)
    key=$(changed spun after-key $centre 6.25%)
    echo "planet changed by the spin: $spin, by a key press: $key"
    above "$key" "$(awk -v s="$spin" 'BEGIN { print 2 * s + 0.02 }')"
}
three_tries key_changes_terrain || fail "a key press changed the planet no more than its spin did"

# A drag turns the view, so the stars move; without input they stand still
# (unless a moon crosses the corner meanwhile).
drag_moves_stars() {
    shot still
    sleep 0.5
    shot still-later
    local resting moved
    resting=$(changed still still-later $corner)
    xdotool mousemove 700 600 && sleep 0.2
    xdotool mousedown 1 && sleep 0.2
    xdotool mousemove 760 560 && sleep 0.2
    xdotool mouseup 1 && sleep 0.5
    shot dragged
    moved=$(changed still-later dragged $corner)
    echo "stars changed at rest: $resting, by a drag: $moved"
    above "$moved" "$(awk -v r="$resting" 'BEGIN { print 4 * r + 0.002 }')"
}
three_tries drag_moves_stars || fail "a drag moved the stars no more than they move at rest"

# Scrolling up moves the camera away: the planet covers less of the window
# (unless a moon passes in front meanwhile).
scroll_moves_away() {
    shot near
    local near far
    near=$(bright near)
    for _ in 1 2 3 4 5 6; do xdotool click 4; done
    sleep 1
    shot scrolled
    far=$(bright scrolled)
    echo "bright part of the window before scrolling: $near, after: $far"
    above "$near" "$(awk -v f="$far" 'BEGIN { print 1.3 * f }')"
}
three_tries scroll_moves_away || fail "scrolling did not shrink the planet"

close_viewer
expect_clean_run
