# The viewer under heavy use keeps running and keeps drawing: window resizes to
# larger, smaller, very wide and 1 x 1 sizes (the planet stays round and
# centred at every size, so the cameras follow the window), a burst of 200 key
# presses, long drags with several buttons held, and scrolls far in and far
# out. Standard error stays empty and the viewer ends with status 0 when its
# window is closed.
NEEDS_DISPLAY=1
source "$(dirname "$0")/common.bash"

start_viewer "$BUNDLE_DIR/bin/velquor"
wait_for_planet start

alive() { kill -0 "$pid" 2>/dev/null || fail "the viewer ended during $1: $(cat "$scratch/viewer.err")"; }

# planet_box NAME: width, height and centre (x, y) of the largest bright patch
# in the shot, the planet's disc with its dark side; an erosion first removes
# the stars, and the moons are smaller patches.
planet_box() {
    convert "$scratch/$1.png" -colorspace Gray -threshold 2% -morphology Erode Disk:2 \
        -define connected-components:verbose=true -connected-components 8 null: |
        awk -F'[ x+]+' '/gray\(255\)/ && $8 > area { area = $8; box = $3 " " $4 " " $5 + $3 / 2 " " $6 + $4 / 2 }
                        END { print box }'
}

# resize_to W H: resizes the window and waits until a shot of the new size shows
# a round planet in its middle.
resize_to() {
    local width=$1 height=$2 box=
    xdotool windowsize "$window" "$width" "$height"
    for _ in $(seq 100); do
        alive "a resize to $width x $height"
        sleep 0.1
        shot resized
        [ "$(identify -format '%w %h' "$scratch/resized.png")" = "$width $height" ] || continue
        box=$(planet_box resized)
        awk -v w="$width" -v h="$height" '{
            exit !($1 > 0 && $2 > 0 && $1 / $2 > 0.85 && $1 / $2 < 1.18 &&
                   ($3 - w / 2) ^ 2 < (0.05 * h) ^ 2 && ($4 - h / 2) ^ 2 < (0.05 * h) ^ 2) }' <<<"$box" && return
    done
    fail "after a resize to $width x $height no round planet in the middle (width, height, centre: $box)"
}

# Larger, smaller, wide, tall; 1 x 1 and back.
for size in "1260 1000" "320 240" "1200 400" "300 700" "1024 768"; do
    resize_to $size
done
xdotool windowsize "$window" 1 1
sleep 1
alive "a resize to 1 x 1"
resize_to 1024 768

# The pointer over the window, so that it gets the keys; 200 presses at once.
xdotool mousemove 512 384
names=({a..z} {0..9}) keys=()
for i in $(seq 200); do keys+=("${names[i % ${#names[@]}]}"); done
xdotool key --delay 1 "${keys[@]}"
alive "200 key presses"

# drag BUTTON...: holds the buttons down over a long path across the window.
drag() {
    local button step
    xdotool mousemove 100 100
    for button in "$@"; do xdotool mousedown "$button"; done
    for step in $(seq 40); do xdotool mousemove $((100 + step * 20)) $((100 + (step % 10) * 50)); done
    for button in "$@"; do xdotool mouseup "$button"; done
    alive "a drag with buttons $*"
}
drag 1
drag 1 3
drag 2 3
drag 1 2 3

# Far in, far out and back.
xdotool mousemove 512 384
xdotool click --repeat 300 --delay 1 5
alive "scrolling in"
xdotool click --repeat 600 --delay 1 4
alive "scrolling out"
xdotool click --repeat 300 --delay 1 5
sleep 0.5
alive "scrolling"
shot last
above "$(bright last)" 0 || fail "the window is black after scrolling"

close_viewer
expect_clean_run
