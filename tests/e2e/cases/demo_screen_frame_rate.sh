#!/usr/bin/env bash
# The frame rate of the windowed demo screen: 60 +- 2 frames per second over
# 5 s of the frame loop. Xvfb does not tie presentation to a retrace, so the
# program's frame limiter does the pacing. The frames are counted in Wine's
# timestamped Direct3D 9 trace (one Present per frame), which leaves the
# program unchanged.
. "$(dirname "$0")/../lib.sh"
export WINEDEBUG=+timestamp,trace+d3d9
e2e_init demo_screen_frame_rate

# One run of the program into the demo for 18 s, with its checks.
attempt() {
  local code frames
  e2e_open_demo_window
  sleep 18
  e2e_key Escape
  code=$(e2e_wait_exit 30)
  e2e_check "Escape ends the program with exit code 0 (got $code)" test "$code" = 0

  # The first Present shows the white flash; the frame loop runs from about 7.5 s
  # later (1.5 s flash, 2 s of clicks, 3 s of rasters, the music's start), so the
  # 5 s from 9 s to 14 s after it are frame loop only.
  frames=$(awk -F: '/d3d9_device_Present / {
      t = $1 + 0
      if (first == "") first = t
      if (t >= first + 9 && t < first + 14) n++
    } END { print n + 0 }' "$E2E_OUT/program.log")
  e2e_log "$frames frames in 5 s: $((frames / 5)).$(((frames % 5) * 2)) per second"
  e2e_timing_check "60 +- 2 frames per second ($frames frames in 5 s)" \
    bash -c "[ $frames -ge 290 ] && [ $frames -le 310 ]"
}

# The rate is the machine's as much as the program's: out of range, one more run.
e2e_with_timing_retry attempt
e2e_finish
