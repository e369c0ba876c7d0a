#!/usr/bin/env bash
# The native demo window shows exactly the frames tool's frames, at 60 frames a
# second. The program runs with --freeze-at 900, which holds the demo's frame
# 900 on the screen until Escape: the held picture must equal the frames tool's
# frame_00900.png pixel for pixel, and it must come 15 s (900 frames at 60 a
# second) after the first frame of the demo. Needs the native tool frames
# (E2E_TOOLS).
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

e2e_open_demo_window
window=$E2E_DEMO

now() { date +%s.%N; }
# The window's pixels as one line of hex digits' digest, and whether the demo's
# black background covers at least 8% of them (the opening's pictures do not).
digest() { convert "$1" -alpha off rgb:- | md5sum | cut -d' ' -f1; }
is_demo() {
  local black
  black=$(convert "$1" -alpha off -fill white +opaque black -fill black -opaque black \
    -negate -format "%[fx:round(mean*w*h)]" info:)
  [ $((black * 100)) -ge $((640 * 400 * 8)) ]
}

# Screenshots as fast as they come, until the picture stands still in the demo.
first_demo="" frozen_at="" previous="" shot=0
limit=$(($(date +%s) + 60))
while [ "$(date +%s)" -lt "$limit" ]; do
  file="$E2E_OUT/shot_$(printf %04d $shot).png"
  taken=$(now)
  import -window "$window" "$file" 2>/dev/null || break
  shot=$((shot + 1))
  is_demo "$file" || { rm -f "$file"; continue; }
  if [ -z "$first_demo" ]; then
    first_demo=$taken
    sleep 12  # frame 900 is 15 s away: no screenshots to slow the program meanwhile
    continue
  fi
  current=$(digest "$file")
  if [ "$current" = "$previous" ]; then
    frozen_at=$previous_taken
    cp "$file" "$E2E_OUT/held.png"
    break
  fi
  previous=$current
  previous_taken=$taken
done

if [ -z "$frozen_at" ]; then
  e2e_fail "the demo never held still (first demo frame seen: ${first_demo:-never})"
else
  diff=$(compare -metric AE "$E2E_OUT/held.png" "$E2E_OUT/expected/frame_00900.png" \
    "$E2E_OUT/difference.png" 2>&1 | awk '{print int($1)}')
  e2e_check "the held picture is the frames tool's frame 900 ($diff pixels differ)" test "$diff" = 0
  # Both ends are seen by screenshots a fraction of a second apart: 58 to 62 a
  # second over 15 s leaves room for that.
  rate=$(echo "$first_demo $frozen_at" | awk '{printf "%.1f", 899 / ($2 - $1)}')
  e2e_log "frames 1 to 900 took $(echo "$first_demo $frozen_at" | awk '{printf "%.2f", $2 - $1}') s: $rate frames a second"
  e2e_check "60 +- 2 frames a second ($rate)" awk -v r="$rate" 'BEGIN { exit !(r >= 58 && r <= 62) }'
fi

e2e_key Escape
code=$(e2e_wait_exit 30)
e2e_check "Escape ends the held demo with exit code 0 (got $code)" test "$code" = 0
e2e_finish
