#!/usr/bin/env bash
# The replay library driven from outside through LoadLibrary: the win64 console
# program tests/replay_dll/replay_dll_wine_test.cpp sees crashing and hanging tunes
# refused with their own results, the demo tune play with moving levels, and
# FreeLibrary during playback return within 1 s. Wine's sound, recorded meanwhile,
# ends with the unload: no sound goes on in the 2 s the program waits after it.
# Needs the native tools sound-pacer and sound-onsets (E2E_TOOLS).
. "$(dirname "$0")/../lib.sh"
E2E_TOOLS=${E2E_TOOLS:-$E2E_REPO/build/native/bin}
E2E_EXE=${E2E_DLL_TEST:-$E2E_BUILD/win64/bin/replay_dll_wine_test.exe}
e2e_init replay_dll_lifecycle
for tool in sound-pacer sound-onsets; do
  if [ ! -x "$E2E_TOOLS/$tool" ]; then
    e2e_fail "missing $E2E_TOOLS/$tool (cmake --build build/native --target $tool)"
    e2e_finish
  fi
done
tune=$E2E_REPO/assets/built/demo_music.ice
if [ ! -f "$tune" ]; then
  e2e_log "skipped: $tune is not built"
  e2e_finish
fi

(cd "$E2E_OUT" && exec timeout 60 wine64 "$E2E_EXE" "Z:${tune//\//\\}") >"$E2E_OUT/program.log" 2>&1
code=$?
cat "$E2E_OUT/program.log" >&2
e2e_check "the program passes every check (exit code $code)" test "$code" = 0
e2e_check "the program reached its end" grep -q '^PASS: 0 failed' "$E2E_OUT/program.log"
e2e_wait_recorders

# The tune is heard before the unload (a short pause inside it is bridged by the
# onsets tool's 400 ms gaps), and the recording ends in the silence of the 2 s the
# program waits after FreeLibrary.
longest=0
quiet_end=0
for recording in $(e2e_recordings); do
  "$E2E_TOOLS/sound-onsets" "$recording" 0.01 400 >"$recording.onsets"
  total=$(sed -n 's/^#.* \([0-9]*\) ms$/\1/p' "$recording.onsets")
  read -r length last_end <<<"$(grep -v '^#' "$recording.onsets" |
    awk 'BEGIN{m=0; e=0} {if ($2>m) m=$2; if ($1+$2>e) e=$1+$2} END{print int(m), int(e)}')"
  if [ "${length:-0}" -gt "$longest" ]; then
    longest=$length
    quiet_end=$(( ${total:-0} - ${last_end:-0} ))
  fi
done
e2e_log "longest sound in the recordings: $longest ms, then $quiet_end ms of silence to the end"
e2e_check "the tune is heard before the unload ($longest ms)" test "$longest" -ge 500
e2e_check "the sound stops with the unload ($quiet_end ms quiet at the end)" test "$quiet_end" -ge 1500
e2e_finish
