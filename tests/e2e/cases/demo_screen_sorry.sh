#!/usr/bin/env bash
# F1 on a display without the 640x480, 32-bit, 60 Hz mode (Xvfb offers none):
# the "Sorry" question appears with its exact text, and No ends the program
# with exit code 0 before any screen opens. Wine's message-box trace shows the
# text the program passed, so the program itself stays unchanged.
. "$(dirname "$0")/../lib.sh"
export WINEDEBUG=trace+msgbox
e2e_init demo_screen_sorry

e2e_start_program
if ! e2e_wait_window_size 798x405 90 >/dev/null; then
  e2e_fail "no launcher window"
  e2e_finish
fi
sleep 1
box=""
for try in 1 2 3 4 5; do
  e2e_key F1
  box=$(e2e_wait_window_named Sorry 4) && break
  xdotool mousemove 500 $((500 + try))  # the pointer over the launcher takes the keys
done
if [ -z "$box" ]; then
  e2e_fail "no window titled Sorry after F1"
  e2e_finish
fi
e2e_log "Sorry box $box ($(e2e_window_size "$box"))"
e2e_shot "$E2E_OUT/sorry.png"

# debugstr_w shows \r\n as the four characters \r\n.
expected='L"Your screen does not support 640 x 480 x 32bit x 60hz mode\r\nDo you still want To Continue?"'
e2e_check "the question's text is exact" grep -qF "$expected" "$E2E_OUT/program.log"
e2e_check "no demo screen opened before the answer" \
  bash -c '! xdotool search --onlyvisible --class diskintro 2>/dev/null | while read -r id; do xwininfo -id "$id"; done | grep -qE "Width: 640"'

# The pointer over the box gives it the keys; n answers No.
read -r bx by < <(e2e_window_position "$box")
xdotool mousemove $((bx + 20)) $((by + 20))
sleep 0.5
e2e_key n
code=$(e2e_wait_exit 30)
e2e_check "No ends the program with exit code 0 (got $code)" test "$code" = 0
e2e_finish
