#!/usr/bin/env bash
# The native demo window shows exactly the frames tool's frames, at 60 frames a
# second. The program runs with --freeze-at 900, which holds the demo's frame
# 900 on the screen until Escape and reports how long frames 1 to 900 took on
# its own clock: the held picture must equal the frames tool's frame_00900.png
# pixel for pixel, and the 899 frame intervals must take 15 s (60 a second).
# Needs the native tool frames (E2E_TOOLS).
. "$(dirname "$0")/../lib.sh"
E2E_TOOLS=${E2E_TOOLS:-$E2E_REPO/build/native/bin}
E2E_NATIVE=1
E2E_ARGS="--freeze-at 900"
e2e_init native_demo_frames
if [ ! -x "$E2E_TOOLS/frames" ]; then
  e2e_fail "missing $E2E_TOOLS/frames (cmake --build build/native --target frames)"
  e2e_finish
fi
"$E2E_TOOLS/frames" --frames 900 --out "$E2E_OUT/expected" --no-sheet >/dev/null ||
  e2e_fail "the frames tool did not render frame 900"

in_range() { awk -v r="$1" 'BEGIN { exit !(r >= 58 && r <= 62) }'; }

# One run of the program up to the held frame, with its checks.
attempt() {
  local i seconds="" diff rate code
  : >"$E2E_OUT/program.log"
  e2e_open_demo_window
  for i in $(seq 1 600); do
    seconds=$(sed -n 's/^diskintro: holding frame 900, \([0-9.]*\) s after frame 1$/\1/p' \
      "$E2E_OUT/program.log")
    [ -n "$seconds" ] && break
    e2e_program_running || break
    sleep 0.1
  done
  if [ -z "$seconds" ]; then
    e2e_fail "the demo never held frame 900"
    return
  fi
  sleep 0.5  # the held frame is shown again every 16 ms: let the latest one land
  import -window "$E2E_DEMO" "$E2E_OUT/held.png" 2>/dev/null
  diff=$(compare -metric AE "$E2E_OUT/held.png" "$E2E_OUT/expected/frame_00900.png" \
    "$E2E_OUT/difference.png" 2>&1 | awk '{print int($1)}')
  e2e_check "the held picture is the frames tool's frame 900 ($diff pixels differ)" test "$diff" = 0
  rate=$(awk -v s="$seconds" 'BEGIN { printf "%.2f", 899 / s }')
  e2e_log "frames 1 to 900 took $seconds s: $rate frames a second"
  e2e_timing_check "60 +- 2 frames a second ($rate)" in_range "$rate"
  e2e_key Escape
  code=$(e2e_wait_exit 30)
  e2e_check "Escape ends the held demo with exit code 0 (got $code)" test "$code" = 0
}

# The rate is the machine's as much as the program's: out of range, one more run.
e2e_with_timing_retry attempt
e2e_finish
