#!/usr/bin/env bash
# F1 on a display without the 640x480, 32-bit, 60 Hz mode (Xvfb offers none):
# the "Sorry" question appears with its exact text, and No ends the program
# with exit code 0 before any screen opens. Wine's message-box trace shows the
# text the program passed, so the program itself stays unchanged. Yes goes on
# to the full screen, which Xvfb cannot switch to: the program then ends
# cleanly, also with exit code 0.
. "$(dirname "$0")/../lib.sh"
export WINEDEBUG=trace+msgbox
e2e_init demo_screen_sorry

# Starts the program, presses F1 and waits for the question; sets box to its id.
ask() {
  box=""
  e2e_start_program
  if ! e2e_wait_first_window 798x405 90 >/dev/null; then
    e2e_log "no launcher window"
    return 1
  fi
  sleep 1
  local try
  for try in 1 2 3 4 5; do
    e2e_key F1
    box=$(e2e_wait_window_named Sorry 4) && break
    xdotool mousemove 500 $((500 + try))  # the pointer over the launcher takes the keys
  done
  [ -n "$box" ]
}

# The pointer over the box gives it the keys; $2 (y or n) answers.
answer() {
  local bx by
  read -r bx by < <(e2e_window_position "$1")
  xdotool mousemove $((bx + 20)) $((by + 20))
  sleep 0.5
  e2e_key "$2"
}

if ask; then
  e2e_log "Sorry box $box ($(e2e_window_size "$box"))"
  e2e_shot "$E2E_OUT/sorry.png"
  # debugstr_w shows \r\n as the four characters \r\n.
  expected='L"Your screen does not support 640 x 480 x 32bit x 60hz mode\r\nDo you still want To Continue?"'
  e2e_check "the question's text is exact" grep -qF "$expected" "$E2E_OUT/program.log"
  e2e_check "no demo screen opened before the answer" \
    bash -c '! xdotool search --onlyvisible --class diskintro 2>/dev/null | while read -r id; do xwininfo -id "$id"; done | grep -qE "Width: 640"'
  answer "$box" n
  code=$(e2e_wait_exit 30)
  e2e_check "No ends the program with exit code 0 (got $code)" test "$code" = 0
else
  e2e_fail "no window titled Sorry after F1"
fi
kill "$E2E_PROGRAM_PID" 2>/dev/null
WINEPREFIX=$E2E_PREFIX timeout 20 wineserver -k 2>/dev/null

if ask; then
  answer "$box" y
  code=$(e2e_wait_exit 40)
  e2e_check "Yes on a display that cannot switch to the mode ends with exit code 0 (got $code)" test "$code" = 0
else
  e2e_fail "no window titled Sorry after F1 in the second run"
fi
e2e_finish
