#!/usr/bin/env bash
# How soon the replay DLL's pause, resume and stop are heard under wine64, and whether
# its levels move with the sound. tests/replay_dll/replay_latency_wine_test.cpp plays
# our steady test tone, pauses it 1.5 s after the start, resumes it 1 s later and stops
# it 1 s after that, noting when each call was made and when channel A's level fell or
# rose. Wine's sound is recorded in real time (sound-pacer); sound-onsets finds the two
# stretches of tone in it. Wine's own output delay is the same for every step and no
# program can see it, so the case compares steps with steps: the silence heard between
# pause and resume lasts as long as the time between the calls, and the tone heard
# between resume and stop as long as the time between those calls, each within 40 ms
# (each step within one 30 ms stream period, plus the 10 ms poll and the recording's blocks).
# Sound still queued at a pause (played on after the call) would shorten the silence;
# sound queued at a stop would lengthen the last stretch. The levels fall at the pause
# and rise at the resume within 30 ms of each call.
. "$(dirname "$0")/../lib.sh"
E2E_TOOLS=${E2E_TOOLS:-$E2E_REPO/build/native/bin}
program=${E2E_REPLAY_LATENCY_TEST:-$E2E_BUILD/win64/bin/replay_latency_wine_test.exe}
tune=${E2E_TUNES:-$E2E_BUILD/native/tests/replay_st/tunes}/tone.sndh
E2E_EXE=$program  # this case runs its own program, not the intro
e2e_init replay_latency_wine
for need in "$E2E_TOOLS/sound-pacer" "$E2E_TOOLS/sound-onsets" "$tune" \
  "$(dirname "$program")/vrel_replay.dll"; do
  if [ ! -e "$need" ]; then
    e2e_fail "missing $need (make native, make win64)"
    e2e_finish
  fi
done
win() { echo "Z:$1" | tr / '\\'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d <= 40 && d >= -40) }'; }

# One run of the test program, and the checks of what it did and what was heard.
attempt() {
  local code best recording s1 l1 s2 l2 figures silence_heard silence_called tone_heard
  local tone_called meter_pause meter_resume vu_on pause vu_off resume vu_back stop stop_took
  (cd "$E2E_OUT" && exec timeout 60 wine64 "$program" "$(win "$(dirname "$program")/vrel_replay.dll")" \
    "$(win "$tune")") >"$E2E_OUT/program.log" 2>&1
  code=$?
  cat "$E2E_OUT/program.log" >&2
  e2e_check "the program ran every step (exit code $code)" test "$code" = 0
  e2e_wait_recorders
  read -r _ _ vu_on _ pause _ vu_off _ resume _ vu_back _ stop _ stop_took \
    <<<"$(grep '^times ' "$E2E_OUT/program.log")"

  # The recording holding the tone: two stretches, the first ended by the pause.
  best=""
  for recording in $(e2e_recordings); do
    "$E2E_TOOLS/sound-onsets" "$recording" 0.02 100 >"$recording.onsets"
    if [ "$(grep -vc '^#' "$recording.onsets")" = 2 ]; then best=$recording.onsets; fi
  done
  if [ -z "$best" ] || [ -z "${stop:-}" ]; then
    e2e_fail "no recording with the tone in two stretches, or no times from the program"
    return
  fi
  read -r s1 l1 _ <<<"$(grep -v '^#' "$best" | sed -n 1p)"
  read -r s2 l2 _ <<<"$(grep -v '^#' "$best" | sed -n 2p)"
  figures=$(awk -v s1="$s1" -v l1="$l1" -v s2="$s2" -v l2="$l2" -v p="$pause" -v off="$vu_off" \
    -v r="$resume" -v back="$vu_back" -v st="$stop" 'BEGIN {
      printf "%d %d %d %d %d %d", s2 - s1 - l1, r - p, l2, st - r, off - p, back - r }')
  read -r silence_heard silence_called tone_heard tone_called meter_pause meter_resume <<<"$figures"
  e2e_log "pause to resume: $silence_called ms between the calls, $silence_heard ms of silence heard;" \
    "resume to stop: $tone_called ms between the calls, $tone_heard ms of tone heard;" \
    "the levels fell $meter_pause ms after the pause and rose $meter_resume ms after the resume;" \
    "they first rose $vu_on ms after playVRELMusicMem returned; stopVRELMusic took $stop_took ms"
  e2e_timing_check "the silence lasts as long as the pause ($silence_heard ms for $silence_called ms)" \
    near "$silence_heard" "$silence_called"
  e2e_timing_check "the tone after the resume lasts until the stop ($tone_heard ms for $tone_called ms)" \
    near "$tone_heard" "$tone_called"
  e2e_timing_check "the levels fall at the pause ($meter_pause ms)" near "$meter_pause" 0
  e2e_timing_check "the levels rise at the resume ($meter_resume ms)" near "$meter_resume" 0
  e2e_timing_check "stopVRELMusic returns within 1 s ($stop_took ms)" awk -v t="$stop_took" 'BEGIN { exit !(t < 1000) }'
}

# Every figure here is a time: a timing check that fails gets one more run.
e2e_with_timing_retry attempt
e2e_finish
