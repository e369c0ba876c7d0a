#!/usr/bin/env bash
# The launcher window: shaped to its picture (the desktop shows through every
# magenta pixel, the top 94 rows and the write-protect hole included), the
# credit lines on the label rows, dragged by the left button from the disk and
# from a monitor by exactly the mouse's offset, not moved by the mouse alone,
# kept open by Alt+F4, and left by Escape with exit code 0.
. "$(dirname "$0")/../lib.sh"
e2e_init launcher_window

picture=$E2E_REPO/assets/built/launcher.bmp
out=$E2E_OUT

# The pixel at (x, y) of the window, from the window's crop of a screenshot.
pixel_at() { e2e_pixel "$1" "$2" "$3"; }
# Number of pixels in which two pictures of the same size differ.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }
# Blacks out the rectangles that the check leaves to other means: the two level
# meters (they move) and the six credit lines' cells (checked row by row below).
mask_moving_parts() {
  convert "$1" -fill black \
    -draw "rectangle 64,257 199,368" -draw "rectangle 576,257 711,368" \
    -draw "rectangle 316,127 464,136" -draw "rectangle 316,154 464,163" \
    -draw "rectangle 270,181 509,190" -draw "rectangle 339,208 441,217" \
    -draw "rectangle 310,235 469,244" -draw "rectangle 282,258 498,267" "$2"
}

# A patterned window over the whole screen stands for the desktop (Wine paints
# the root window black), so that what shows through the launcher's holes is
# told apart from the picture's own black.
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')"
convert -size "${sw}x${sh}" pattern:checkerboard -fill "rgb(40,90,160)" -tint 60 "$out/pattern.png"
display -geometry +0+0 -immutable "$out/pattern.png" >/dev/null 2>&1 &
E2E_PIDS+=("$!")
sleep 2
e2e_shot "$out/desktop.png"
e2e_start_program
window=$(e2e_wait_first_window 798x405 60) || { e2e_fail "no launcher window"; e2e_finish; }
sleep 2
read -r wx wy <<<"$(e2e_window_position "$window")"
e2e_log "launcher window $window at $wx,$wy"
e2e_check "the window is centred on the display (at $wx,$wy)" \
  test "$wx $wy" = "$(((sw - 798) / 2)) $(((sh - 405) / 2))"

# Compares the window at (x, y) on a new screenshot with the picture over the
# desktop: where the picture is magenta the desktop shows, elsewhere the picture.
# Leaves the window's crop in $out/$1_window.png.
check_picture() {
  local name=$1 x=$2 y=$3 diff
  e2e_shot "$out/$name.png"
  convert "$out/$name.png" -crop "798x405+$x+$y" +repage "$out/${name}_window.png"
  convert "$out/desktop.png" -crop "798x405+$x+$y" +repage "$out/${name}_desktop.png"
  if [ ! -f "$picture" ]; then
    e2e_fail "missing $picture"
    return
  fi
  convert "$picture" -transparent "rgb(255,0,255)" "$out/picture_cut.png"
  composite "$out/picture_cut.png" "$out/${name}_desktop.png" "$out/${name}_expected.png"
  mask_moving_parts "$out/${name}_expected.png" "$out/${name}_expected_masked.png"
  mask_moving_parts "$out/${name}_window.png" "$out/${name}_window_masked.png"
  diff=$(differing_pixels "$out/${name}_expected_masked.png" "$out/${name}_window_masked.png")
  e2e_check "$name: the window shows the picture and, where it is magenta, the desktop ($diff pixels differ)" \
    test "$diff" = 0
}

check_picture launcher "$wx" "$wy"
cp "$out/launcher_window.png" "$out/window.png"
cp "$out/launcher_desktop.png" "$out/desktop_behind.png"
convert "$out/window.png" -crop 798x94+0+0 +repage "$out/window_top.png"
convert "$out/desktop_behind.png" -crop 798x94+0+0 +repage "$out/desktop_top.png"
top_diff=$(differing_pixels "$out/window_top.png" "$out/desktop_top.png")
e2e_check "the top 94 rows show the desktop ($top_diff pixels differ)" test "$top_diff" = 0
magenta=$(convert "$out/window.png" -fill black +opaque "rgb(255,0,255)" -fill white -opaque "rgb(255,0,255)" \
  -format "%[fx:int(mean*w*h+0.5)]" info:)
e2e_check "no magenta pixel is shown ($magenta)" test "$magenta" = 0

# The level meters are drawn over both monitors from row 257, one row above the
# picture's black screens: the gaps beside the bars stay black there, where the
# picture has the monitor frame.
for x in 65 110 154 198 577 622 666 710; do
  e2e_check "level meter drawn at column $x, row 257" \
    test "$(pixel_at "$out/window.png" "$x" 257)" = "0,0,0"
done

# The credit lines: the cells' first and last columns and top and bottom rows,
# each bordered by the label's own grey.
label="224,224,224"
while read -r first last top bottom; do
  for y in "$top" "$bottom"; do
    e2e_check "line at rows $top-$bottom: column $first, row $y lettered" \
      test "$(pixel_at "$out/window.png" "$first" "$y")" != "$label"
    e2e_check "line at rows $top-$bottom: column $last, row $y lettered" \
      test "$(pixel_at "$out/window.png" "$last" "$y")" != "$label"
    e2e_check "line at rows $top-$bottom: label left of column $first, row $y" \
      test "$(pixel_at "$out/window.png" $((first - 1)) "$y")" = "$label"
    e2e_check "line at rows $top-$bottom: label right of column $last, row $y" \
      test "$(pixel_at "$out/window.png" $((last + 1)) "$y")" = "$label"
  done
  e2e_check "line at rows $top-$bottom: label above" \
    test "$(pixel_at "$out/window.png" "$first" $((top - 1)))" = "$label"
  e2e_check "line at rows $top-$bottom: label below" \
    test "$(pixel_at "$out/window.png" "$first" $((bottom + 1)))" = "$label"
done <<'LINES'
316 464 127 136
316 464 154 163
270 509 181 190
339 441 208 217
310 469 235 244
282 498 258 267
LINES

# Clicks through the holes reach what lies below: the X window under the
# pointer is the launcher on the disk and the desktop's window in the holes.
window_under() {
  xdotool mousemove $((wx + $1)) $((wy + $2)); sleep 0.3
  xdotool getmouselocation --shell | awk -F= '/^WINDOW=/{print $2}'
}
e2e_check "the disk belongs to the launcher window" test "$(window_under 240 280)" = "$window"
e2e_check "the write-protect hole lets the pointer through" test "$(window_under 540 115)" != "$window"
e2e_check "the top rows let the pointer through" test "$(window_under 400 40)" != "$window"

# Drags the window by (dx, dy) with the left button pressed at window point (px, py).
drag() {
  local px=$1 py=$2 dx=$3 dy=$4 x y i
  read -r x y <<<"$(e2e_window_position "$window")"
  xdotool mousemove $((x + px)) $((y + py)); sleep 0.3
  xdotool mousedown 1; sleep 0.5
  for i in 1 2 3 4; do
    xdotool mousemove $((x + px + dx * i / 4)) $((y + py + dy * i / 4)); sleep 0.2
  done
  sleep 0.3
  xdotool mouseup 1; sleep 1
}
expect_position() {
  local want="$1 $2" got
  got=$(e2e_window_position "$window")
  e2e_check "$3: window at $want (got $got)" test "$got" = "$want"
}

drag 240 280 120 60
expect_position $((wx + 120)) $((wy + 60)) "dragged from the disk"
# With the button up the window must not follow the mouse: under Wine a move
# started with the button up would take it along and swallow the keys.
xdotool mousemove_relative -- 150 90; sleep 1
expect_position $((wx + 120)) $((wy + 60)) "the mouse moved without the button"
drag 100 300 -70 -40
expect_position $((wx + 50)) $((wy + 20)) "dragged from the left monitor"

# Half off the screen and back: the part that was off is painted again.
drag 240 280 -400 0
expect_position $((wx + 50 - 400)) $((wy + 20)) "dragged half off the screen"
drag 240 280 400 0
expect_position $((wx + 50)) $((wy + 20)) "dragged back"
sleep 1
check_picture after_drags $((wx + 50)) $((wy + 20))

e2e_key alt+F4
sleep 2
e2e_check "Alt+F4 leaves the launcher running" e2e_program_running
launcher_shown() { e2e_wait_window_size 798x405 2 >/dev/null; }
e2e_check "Alt+F4 leaves the launcher window shown" launcher_shown
e2e_key Escape
code=$(e2e_wait_exit 30)
e2e_check "Escape ends the program with exit code 0 (got $code)" test "$code" = 0

e2e_finish
