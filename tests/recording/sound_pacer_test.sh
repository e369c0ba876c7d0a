#!/usr/bin/env bash
# sound-pacer turns the stream ALSA pipes to it (a WAV header whose sizes are 0,
# then the samples) into a complete WAV named after the phase: sox and soxi read
# its true length, and the onset tool's peak agrees with sox's.
#   sound-pacer_test.sh SOUND_PACER SOUND_ONSETS
set -u
pacer=$1
onsets=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# A stream as ALSA's file plugin writes it into a pipe: sizes 0 in the header.
# $1 seconds of a 440 Hz tone at half scale, 48 kHz stereo 16-bit.
stream() {
  sox -n -r 48000 -c 2 -b 16 -e signed-integer -t raw - synth "$1" sine 440 vol 0.5 >"$dir/samples.raw"
  {
    printf 'RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x80\xbb\0\0\0\xee\x02\0\x04\0\x10\0data\0\0\0\0'
    cat "$dir/samples.raw"
  } | "$pacer" "$dir"
}

stream 0.5
check "without a phase the file is capture-<pid>.wav" compgen -G "$dir/capture-*.wav" >/dev/null
rm -f "$dir"/capture-*.wav

echo launcher >"$dir/phase"
stream 0.5
stream 0.25
echo demo >"$dir/phase"
stream 1

duration() { soxi -D "$1" 2>/dev/null; }
check "launcher.wav lasts 0.5 s ($(duration "$dir/launcher.wav"))" test "$(duration "$dir/launcher.wav")" = 0.500000
check "a second launcher stream is launcher-2.wav ($(duration "$dir/launcher-2.wav"))" \
  test "$(duration "$dir/launcher-2.wav")" = 0.250000
check "demo.wav lasts 1 s ($(duration "$dir/demo.wav"))" test "$(duration "$dir/demo.wav")" = 1.000000
check "the RIFF size covers the file" \
  test "$(od -An -tu4 -j4 -N4 "$dir/demo.wav" | tr -d ' ')" = $(( $(stat -c %s "$dir/demo.wav") - 8 ))

# The onset tool: one sound over the whole second, its peak within 1 % of sox's.
line=$("$onsets" "$dir/demo.wav" | grep -v '^#')
read -r start length peak quiet <<<"$line"
sox_peak=$(sox "$dir/demo.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
check "one sound from 0 ms lasting the whole second ($line)" test "$start $length" = "0 1000"
check "the onset peak $peak agrees with sox's $sox_peak within 1 %" \
  awk -v a="$peak" -v b="$sox_peak" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(b > 0.4 && d <= 0.01 * b) }'
[ "$failures" -eq 0 ]
