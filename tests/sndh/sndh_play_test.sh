#!/usr/bin/env bash
# sndh play in a tmux terminal, its sound going to ALSA's file plugin through the
# sound pacer (which holds the player to real time). Checks: the progress line
# changes as the tune plays, n, p and space change sub-tune and pause, the arrows seek, q ends the play with 0, Ctrl-C ends it with 130 and the
# terminal settings are the same before and after, and the recording holds the music.
# Usage: sndh_play_test.sh SNDH SOUND_PACER TUNE
set -u
sndh=$(realpath "$1") pacer=$(realpath "$2") tune=$(realpath "$3")
for tool in tmux sox; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: missing $tool (scripts/setup)"; exit 0; }
done
work=$(mktemp -d)
session=sndh-play-$$
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/sound"
cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
  type plug
  slave { pcm "recorder" format S16_LE }
}
pcm.recorder {
  type file
  slave.pcm "null"
  file "|$pacer $work/sound"
  format "wav"
}
ASOUND
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
pane() { tmux capture-pane -p -t "$session" | grep -v '^$' | tail -n 3; }
wait_for() {  # wait_for FILE SECONDS
  for _ in $(seq 1 $(($2 * 10))); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# A shell in a terminal 100 columns wide; each run notes its exit code and the
# terminal settings afterwards.
# Under AddressSanitizer, ALSA's plugins keep allocations to the end that are not ours
# to free: leak reports stay off here (the other sndh tests keep them on).
tmux new-session -d -s "$session" -x 100 -y 12 \
  "env HOME=$work/home ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 bash --norc --noprofile"
tmux send-keys -t "$session" "stty -a > $work/stty.before" Enter
run() {  # run NAME: plays the demo tune, then notes the exit code and the settings
  tmux send-keys -t "$session" \
    "$sndh play $tune -t 7 --length 30; echo \$? > $work/$1.code; stty -a > $work/$1.stty" Enter
}

run quit
sleep 3
first=$(pane)
sleep 1.5
second=$(pane)
echo "progress: $first"
echo "progress: $second"
check "the progress line shows the title and the sub-tune" grep -q "Byte Owls Diskmag Intro  7/7" <<<"$second"
check "the progress line moves on" test "$first" != "$second"
check "the progress line has three level bars" grep -qE "A [#.]{8} B [#.]{8} C [#.]{8}" <<<"$second"
tmux send-keys -t "$session" n
sleep 1
check "n moves on to the next sub-tune (7 wraps to 1)" grep -q "  1/7  0:0" <<<"$(pane)"
tmux send-keys -t "$session" p p
sleep 1
check "p p goes back two (1 wraps to 7, then 6)" grep -q "  6/7  0:0" <<<"$(pane)"
tmux send-keys -t "$session" Right
sleep 1
check "the right arrow seeks 10 s on" grep -q "  6/7  0:1[0-9] / 0:30" <<<"$(pane)"
tmux send-keys -t "$session" Left
sleep 1
check "the left arrow seeks 10 s back" grep -q "  6/7  0:0[0-9] / 0:30" <<<"$(pane)"
tmux send-keys -t "$session" Space
sleep 1
check "space pauses" grep -q "\[paused\]" <<<"$(pane)"
tmux send-keys -t "$session" Space
sleep 1
check "space again plays on" grep -qv "\[paused\]" <<<"$(pane | tail -n 1)"
tmux send-keys -t "$session" q
check "q ends the play" wait_for "$work/quit.code" 5
check "q exits with 0" test "$(cat "$work/quit.code" 2>/dev/null)" = 0

run interrupt
sleep 2
tmux send-keys -t "$session" C-c
check "Ctrl-C ends the play" wait_for "$work/interrupt.code" 5
check "Ctrl-C exits with 130 (got $(cat "$work/interrupt.code" 2>/dev/null))" test "$(cat "$work/interrupt.code" 2>/dev/null)" = 130
wait_for "$work/interrupt.stty" 2
check "Ctrl-C leaves the terminal as it was" cmp -s "$work/stty.before" "$work/interrupt.stty"

# The recorder finishes its files when the streams end.
sleep 1
recordings=("$work"/sound/*.wav)
check "two recordings, one per play" test "${#recordings[@]}" = 2
loud=$(sox "${recordings[0]}" -n stat 2>&1 | awk '/Maximum amplitude/{print $3}')
length=$(soxi -D "${recordings[0]}" 2>/dev/null)
echo "first recording: ${length:-?} s, peak ${loud:-?}"
check "the recording holds the music" awk -v a="${loud:-0}" 'BEGIN{exit !(a > 0.1)}'
check "the recording lasts about as long as the play (6 to 20 s of 30)" \
  awk -v l="${length:-0}" 'BEGIN{exit !(l > 6 && l < 20)}'
echo "$failures failed"
exit "$failures"
