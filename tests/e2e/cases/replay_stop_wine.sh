#!/usr/bin/env bash
# The replay DLL stops promptly whatever the tune does: the win64 console program
# tests/replay_dll/replay_stop_wine_test.cpp loads vrel_replay.dll with Wine's own
# loader, plays our hostile test tunes (a Supexec of the XBIOS trap itself, a GEMDOS
# Super returning into the trap, an idle-loop takeover, a VBL handler that never
# returns, INIT and PLAY that never return) and a well-behaved one, and times each
# stopVRELMusic: every one returns within 1 s, and each hostile tune has been stopped
# by the player itself by then (INIT's limit, 5 s, may or may not have struck). Wine's sound goes to a file (the tunes must really be
# rendered). The tunes are the native build's (tests/replay_st).
. "$(dirname "$0")/../lib.sh"
program=${E2E_REPLAY_STOP_TEST:-$E2E_BUILD/win64/bin/replay_stop_wine_test.exe}
tunes=${E2E_TUNES:-$E2E_BUILD/native/tests/replay_st/tunes}
E2E_EXE=$program  # this case runs its own program, not the intro
e2e_init replay_stop_wine
if [ ! -f "$(dirname "$program")/vrel_replay.dll" ]; then
  e2e_fail "missing vrel_replay.dll beside $program"
  e2e_finish
fi
for tune in hostile faults tone; do
  if [ ! -f "$tunes/$tune.sndh" ]; then
    e2e_fail "missing $tunes/$tune.sndh (cmake --build build/native --target replay_st_tunes)"
    e2e_finish
  fi
done

# Wine sees the tunes through its Z: drive, which maps the Unix root.
win() { echo "Z:$1" | tr / '\\'; }
h=$(win "$tunes/hostile.sndh")
f=$(win "$tunes/faults.sndh")
t=$(win "$tunes/tone.sndh")
(cd "$(dirname "$program")" &&
  exec timeout 120 wine64 "$program" "$h#1" "$h#2" "$h#3x" "$h#4" "$f#1x" "$f#2" "$t#1!") \
  >"$E2E_OUT/program.log" 2>&1
code=$?
grep -E '^(ok|FAILED|PASS)' "$E2E_OUT/program.log" | tr -d '\r' >&2
e2e_check "the stop test program under wine64 passes every check (exit code $code)" test "$code" = 0
e2e_check "the program reported its checks" grep -q '^PASS: 0 failed' "$E2E_OUT/program.log"
e2e_finish
