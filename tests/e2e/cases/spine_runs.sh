#!/usr/bin/env bash
# The program's run order: launcher, F2 to the demo window, Escape ends it with
# exit code 0; Escape in the launcher ends it; F1 gets past the launcher;
# Alt+F4 leaves the launcher open.
. "$(dirname "$0")/../lib.sh"
e2e_init spine_runs

launcher_up() {
  e2e_start_launcher || return 1
  sleep 1
}

# Run 1: F2, then Escape in the demo window.
if launcher_up; then
  e2e_log "launcher window $E2E_LAUNCHER"
  if demo=$(e2e_choose_window); then
    e2e_log "demo window $demo"
    e2e_point_at "$demo"
    sleep 6
    e2e_press_until Escape test -f "$E2E_OUT/exit_code"
    code=$(e2e_wait_exit 30)
    e2e_check "F2 then Escape ends with exit code 0 (got $code)" test "$code" = 0
  else
    e2e_fail "F2 did not open a 640x400 demo window"
  fi
else
  e2e_fail "no launcher window"
fi
e2e_cleanup_program() { kill "$E2E_PROGRAM_PID" 2>/dev/null; WINEPREFIX=$E2E_PREFIX timeout 20 wineserver -k 2>/dev/null; }
e2e_cleanup_program

# Run 2: Alt+F4 leaves the launcher open; Escape ends the program.
if launcher_up; then
  e2e_key alt+F4
  sleep 2
  e2e_check "Alt+F4 leaves the launcher running" e2e_program_running
  e2e_check "Alt+F4 leaves the launcher window shown" e2e_wait_window_size 798x405 2
  e2e_press_until Escape test -f "$E2E_OUT/exit_code"
  code=$(e2e_wait_exit 30)
  e2e_check "Escape in the launcher ends with exit code 0 (got $code)" test "$code" = 0
else
  e2e_fail "no launcher window in the second run"
fi
e2e_cleanup_program

# Run 3: F1 gets past the launcher: the launcher window goes away.
if launcher_up; then
  launcher_gone() { ! e2e_wait_window_size 798x405 0; }
  e2e_check "F1 closes the launcher" e2e_press_until F1 launcher_gone
  # Xvfb offers no 640x480, 32-bit, 60 Hz mode: answer the question with No.
  if box=$(e2e_wait_window_named Sorry 15); then
    e2e_point_at "$box"
    e2e_key n
    code=$(e2e_wait_exit 30)
    e2e_check "No to the full-screen question ends with exit code 0 (got $code)" test "$code" = 0
  fi
else
  e2e_fail "no launcher window in the third run"
fi

e2e_finish
