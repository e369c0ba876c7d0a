#!/usr/bin/env bash
# F2 opens the demo screen as a 640x400 window centred on the display; it shows
# white first, then the depacker's rasters, then the demo's frames.
. "$(dirname "$0")/../lib.sh"
e2e_init demo_screen_window

e2e_open_demo_window
window=$E2E_DEMO
opened=$(date +%s)

read -r dw dh < <(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
position=$(e2e_window_position "$window")
e2e_check "the window is centred: at $position on ${dw}x${dh}" \
  test "$position" = "$(((dw - 640) / 2)) $(((dh - 400) / 2))"

# Pixels of exactly one colour in a screenshot.
count_colour() {
  convert "$1" -alpha off -fill "#010203" +opaque "$2" -fill white -opaque "$2" \
    -fill black -opaque "#010203" -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}
# blank: nothing presented yet (the window opens before the first frame);
# white: the flash; demo: the frame loop, whose background is black (at least
# 8% of the picture; a depacker frame has under 3% black); rasters: the rest.
classify() {
  local total=$((640 * 400)) white black
  white=$(count_colour "$1" white)
  black=$(count_colour "$1" black)
  if [ $((black * 1000)) -ge $((total * 999)) ]; then echo blank
  elif [ $((white * 1000)) -ge $((total * 999)) ]; then echo white
  elif [ $((black * 100)) -ge $((total * 8)) ]; then echo demo
  else echo rasters
  fi
}

# Screenshots first, as fast as they come; their colours are counted afterwards.
shot=0
while [ $(($(date +%s) - opened)) -lt 16 ]; do
  import -window "$window" "$E2E_OUT/window_$(printf %03d $shot).png" 2>/dev/null
  shot=$((shot + 1))
  sleep 0.1
done
# A phase counts once two screenshots in a row show it: a depacker frame can hold a
# black bar (its blue bar drawn at blue 0, up to 128 lines high) and then reads as
# the demo, alone among raster frames.
sequence=""
last=""
previous=""
for file in "$E2E_OUT"/window_*.png; do
  kind=$(classify "$file")
  e2e_log "$(basename "$file"): $kind"
  if [ "$kind" = blank ] && [ -z "$last" ]; then continue; fi
  if [ "$kind" = "$previous" ] && [ "$kind" != "$last" ]; then
    sequence="$sequence $kind"
    last=$kind
  fi
  previous=$kind
done
e2e_check "white, then rasters, then the demo frames (saw:$sequence)" test "$sequence" = " white rasters demo"

e2e_key Escape
code=$(e2e_wait_exit 30)
e2e_check "Escape ends the program with exit code 0 (got $code)" test "$code" = 0
e2e_finish
