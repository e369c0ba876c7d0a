#!/usr/bin/env bash
# The drive sounds of the opening: the drive sound twice, 500 ms apart, then
# four clicks 500 ms apart, the first together with the drive sound's second
# start. Heard in a recording of Wine's sound output, and timed once more
# from Wine's DirectSound trace of the program's own calls.
#
# The recording goes through tools/sound-pacer: ALSA's null device does not
# pace Wine, which then mixes several times faster than real time and
# stretches every silence in a plain recording. Needs the native tools
# sound-pacer and sound-onsets (E2E_TOOLS, build/native/bin by default).
. "$(dirname "$0")/../lib.sh"
export WINEDEBUG=+timestamp,trace+dsound
E2E_TOOLS=${E2E_TOOLS:-$E2E_REPO/build/native/bin}
e2e_init demo_screen_sounds
for tool in sound-pacer sound-onsets; do
  if [ ! -x "$E2E_TOOLS/$tool" ]; then
    e2e_fail "missing $E2E_TOOLS/$tool (cmake --build build/native --target $tool)"
    e2e_finish
  fi
done
near() { local value=$1 want=$2 slack=$3; [ "$value" -ge $((want - slack)) ] && [ "$value" -le $((want + slack)) ]; }

# One run of the program through its opening, and the checks of what it played.
attempt() {
  local found recording d1 d2 c2 c3 c4 l1 l2 plays drive click t1 t2 rest k1 k2 k3 k4 more code
  mkdir -p "$E2E_OUT/recordings"
  e2e_record_sound_to "|$E2E_TOOLS/sound-pacer $E2E_OUT/recordings"

  e2e_open_demo_window
  sleep 10  # flash, sounds and rasters are over well within this
  e2e_key Escape
  code=$(e2e_wait_exit 30)
  e2e_check "Escape ends the program with exit code 0 (got $code)" test "$code" = 0
  sleep 1  # the recorders write their last blocks

  # In the recordings: five sounds in a row, two long ones (the drive sound,
  # 273 ms; the click hides inside the second) and three short ones.
  found=""
  for recording in "$E2E_OUT"/recordings/*.wav; do
    [ -e "$recording" ] || continue
    "$E2E_TOOLS/sound-onsets" "$recording" >"$recording.onsets"
    found=$(grep -v '^#' "$recording.onsets" | awk '
      { start[NR] = $1; len[NR] = $2 }
      END {
        for (i = 1; i + 4 <= NR; i++)
          if (len[i] > 150 && len[i+1] > 150 && len[i+2] < 100 && len[i+3] < 100 && len[i+4] < 100) {
            print start[i], start[i+1], start[i+2], start[i+3], start[i+4], len[i], len[i+1]; exit
          }
      }')
    if [ -n "$found" ]; then
      e2e_log "sounds in $(basename "$recording"): starts and drive lengths (ms) $found"
      break
    fi
  done
  if [ -z "$found" ]; then
    e2e_fail "no recording holds two drive sounds followed by three clicks"
  else
    read -r d1 d2 c2 c3 c4 l1 l2 <<<"$found"
    e2e_timing_check "the drive sound lasts about 273 ms ($l1 ms)" near "$l1" 273 25
    e2e_timing_check "recorded: the drive sound starts again 500 ms later ($((d2 - d1)) ms)" near $((d2 - d1)) 500 50
    e2e_timing_check "recorded: clicks 2 to 4 follow 500 ms apart ($((c2 - d2)), $((c3 - c2)), $((c4 - c3)) ms)" \
      bash -c "[ $((c2 - d2)) -ge 450 ] && [ $((c2 - d2)) -le 550 ] && [ $((c3 - c2)) -ge 450 ] && [ $((c3 - c2)) -le 550 ] && [ $((c4 - c3)) -ge 450 ] && [ $((c4 - c3)) -le 550 ]"
  fi

  # Wine's trace exists for the Windows program only; the native program's
  # recording above is the whole check there.
  if [ "$E2E_NATIVE" != 1 ]; then
    # In the trace: the buffers' Play calls, in ms, grouped by buffer. Looping plays
    # (flags 1) are the replay library's music streams, not the drive sounds.
    plays=$(awk -F: '/IDirectSoundBufferImpl_Play \(/ && !/,00000001\)/ {
        split($0, a, "("); split(a[2], b, ","); printf "%s %d\n", b[1], $1 * 1000 }' "$E2E_OUT/program.log")
    drive=$(echo "$plays" | awk 'NR == 1 { b = $1 } $1 == b { printf "%s ", $2 }')
    click=$(echo "$plays" | awk 'NR == 1 { b = $1 } $1 != b { printf "%s ", $2 }')
    e2e_log "drive sound started at (ms): $drive; clicks at: $click"
    read -r t1 t2 rest <<<"$drive"
    read -r k1 k2 k3 k4 more <<<"$click"
    e2e_check "started: the drive sound twice" test -n "$t2" -a -z "$rest"
    e2e_check "started: four clicks" test -n "$k4" -a -z "$more"
    if [ -n "$t2" ] && [ -n "$k4" ]; then
      e2e_timing_check "started: drive sound again after 500 ms ($((t2 - t1)) ms)" near $((t2 - t1)) 500 50
      e2e_timing_check "started: the first click with the second drive sound ($((k1 - t2)) ms later)" near $((k1 - t2)) 0 50
      e2e_timing_check "started: clicks 500 ms apart ($((k2 - k1)), $((k3 - k2)), $((k4 - k3)) ms)" \
        bash -c "[ $((k2 - k1)) -ge 450 ] && [ $((k2 - k1)) -le 550 ] && [ $((k3 - k2)) -ge 450 ] && [ $((k3 - k2)) -le 550 ] && [ $((k4 - k3)) -ge 450 ] && [ $((k4 - k3)) -le 550 ]"
    fi
  fi
}

# The sounds' times are the machine's as much as the program's: a timing check
# that fails gets one more run.
e2e_with_timing_retry attempt
e2e_finish
