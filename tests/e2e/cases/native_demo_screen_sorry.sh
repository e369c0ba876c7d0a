#!/usr/bin/env bash
# F1 on a display without the 640x480, 32-bit, 60 Hz mode (Xvfb offers none),
# with the native program: the "Sorry" question appears as a box of its own
# before any demo screen, and No ends the program with exit code 0. Yes goes
# on to the full screen, which Escape leaves with exit code 0. (Xvfb has no
# window manager to stretch it over the display: it stays 640x480.) (The box's text is the portable SorryText, the Windows program's.)
. "$(dirname "$0")/../lib.sh"
E2E_NATIVE=1
e2e_init native_demo_screen_sorry

# SDL names its box with a UTF-8 WM_NAME, which xdotool's name search does not
# read; xwininfo lists it. Waits up to 4 s for the box; prints its id.
wait_box() {
  local i id
  for i in $(seq 1 20); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Sorry\":" {print $1; exit}')
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Starts the program, presses F1 and waits for the question; sets box to its id.
ask() {
  box=""
  e2e_start_launcher || { e2e_log "no launcher window"; return 1; }
  sleep 1
  local try
  for try in 1 2 3 4 5; do
    e2e_key F1
    box=$(wait_box) && break
    e2e_point_at "$E2E_LAUNCHER"  # the pointer over the launcher takes the keys
  done
  [ -n "$box" ]
}

# Clicks button $2 (Yes or No) of box $1. Without a window manager SDL's box
# never gets the keyboard, so it is answered by mouse: its two buttons sit
# side by side in the middle of the bottom row, Yes at 40% of the width, No at 60%.
answer() {
  local bx by size w h
  read -r bx by < <(e2e_window_position "$1")
  size=$(e2e_window_size "$1")
  w=${size%x*}
  h=${size#*x}
  if [ "$2" = Yes ]; then bx=$((bx + w * 40 / 100)); else bx=$((bx + w * 60 / 100)); fi
  xdotool mousemove "$bx" $((by + h - 26))
  sleep 0.5
  xdotool click 1
}

demo_screens() {
  xdotool search --onlyvisible --class diskintro 2>/dev/null | while read -r id; do
    e2e_window_size "$id"
  done | grep -vx 798x405
}

if ask; then
  e2e_log "Sorry box $box ($(e2e_window_size "$box"))"
  e2e_shot "$E2E_OUT/sorry.png"
  e2e_check "no demo screen opened before the answer" test -z "$(demo_screens)"
  answer "$box" No
  code=$(e2e_wait_exit 30)
  e2e_check "No ends the program with exit code 0 (got $code)" test "$code" = 0
else
  e2e_fail "no window titled Sorry after F1"
fi
kill "$E2E_PROGRAM_PID" 2>/dev/null
[ -f "$E2E_OUT/program.pid" ] && kill "$(cat "$E2E_OUT/program.pid")" 2>/dev/null

read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')"
if ask; then
  answer "$box" Yes
  full=""
  for i in $(seq 1 20); do
    full=$(e2e_wait_window_size "${sw}x${sh}" 0 || e2e_wait_window_size 640x480 0) && break
    sleep 0.5
  done
  e2e_check "Yes opens the full screen (${sw}x${sh} or 640x480)" test -n "$full"
  [ -n "$full" ] && e2e_point_at "$full"
  e2e_press_until Escape test -f "$E2E_OUT/exit_code"
  code=$(e2e_wait_exit 30)
  e2e_check "Escape leaves the full screen with exit code 0 (got $code)" test "$code" = 0
else
  e2e_fail "no window titled Sorry after F1 in the second run"
fi
e2e_finish
