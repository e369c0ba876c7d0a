#!/usr/bin/env bash
# The GStreamer plugin through GStreamer's own tools: gst-launch-1.0 decodes the tone
# tune to a WAV file (its length, format and pitch checked with sox), gst-discoverer-1.0
# finds its title and duration through the typefinder (plain and ICE!-packed), and a
# file that is not a tune ends in a GStreamer error, not a crash.
# Usage: gst_test.sh PLUGIN_DIR SNDH TUNE_DIR
set -u
. "$(dirname "$0")/../recording/pitch.sh"
export GST_PLUGIN_PATH=$(realpath "$1") sndh=$(realpath "$2") tunes=$(realpath "$3")
# A registry of our own, so that other plugins' caches do not get in the way.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GST_REGISTRY=$work/registry.bin
cd "$work" || exit 1
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
equal() { test "$1" = "$2"; }
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN{exit !((a - b) <= d && (b - a) <= d)}'; }

check "gst-inspect-1.0 finds sndhdec" gst-inspect-1.0 sndhdec >/dev/null
check "gst-inspect-1.0 lists the typefinder" \
  bash -c "gst-inspect-1.0 sndh | grep -q 'application/x-sndh'"

# The tone tune has no TIME tag: it plays the fallback 180 s, fading over the last 10.
check "gst-launch-1.0 decodes the tone tune to WAV" \
  gst-launch-1.0 -q filesrc location="$tunes/tone.sndh" ! sndhdec ! audioconvert ! wavenc ! \
  filesink location=tone.wav
check "the WAV lasts the fallback 180 s" near "$(soxi -D tone.wav)" 180 0.001
check "the WAV is stereo at 44100 Hz" equal "$(soxi -c tone.wav):$(soxi -r tone.wav)" "2:44100"
# Sub-tune 1: period 142 of the STE's 2002653 Hz YM clock / 16 = 881.4 Hz.
pitch=$(sound_pitch tone.wav 10 2)
check "the WAV sounds at the tone's 881.4 Hz (heard: $pitch)" near "${pitch:-0}" 881.4 1
end_peak=$(sox tone.wav -n trim 179.9 remix 1 stat 2>&1 | awk '/Maximum amplitude/{print $3}')
check "the WAV is silent at its end, faded (peak ${end_peak:-none})" \
  awk -v p="${end_peak:-1}" 'BEGIN{exit !(p < 0.01)}'

# The sub-tune property: sub-tune 2 is an octave lower (period 284).
check "subtune=2 decodes" gst-launch-1.0 -q filesrc location="$tunes/tone.sndh" ! \
  sndhdec subtune=2 fallback-length=5 ! audioconvert ! wavenc ! filesink location=tone2.wav
pitch2=$(sound_pitch tone2.wav 1 2)
check "sub-tune 2 sounds at 440.7 Hz (heard: $pitch2)" near "${pitch2:-0}" 440.7 1
check "fallback-length=5 gives 5 s" near "$(soxi -D tone2.wav)" 5 0.001

# gst-discoverer-1.0 goes through the typefinder and decodebin.
"$sndh" pack "$tunes/tone.sndh" tone.ice >/dev/null
"$sndh" pack "$tunes/timed.sndh" timed.ice >/dev/null
for file in "$tunes/tone.sndh" tone.ice; do
  gst-discoverer-1.0 -v "$file" >discover.txt 2>&1
  check "discoverer: $(basename "$file") has the title Tone" grep -q "title: Tone" discover.txt
  check "discoverer: $(basename "$file") lasts 0:03:00" grep -q "Duration: 0:03:00.0" discover.txt
done
# A tagged tune: timed's sub-tune 1 lasts its TIME tag's 3 s.
gst-discoverer-1.0 -v timed.ice >discover.txt 2>&1
check "discoverer: timed.ice lasts its TIME tag's 0:00:03" grep -q "Duration: 0:00:03.0" discover.txt
check "discoverer: timed.ice names the composer" grep -q "artist: Test" discover.txt
check "discoverer: timed.ice has the year" grep -q "datetime: 2026" discover.txt

# FRMS: named's sub-tune 1 lasts 100 PLAY calls at 50 Hz, and its name is the title.
gst-discoverer-1.0 -v "$tunes/named.sndh" >discover.txt 2>&1
check "discoverer: named.sndh lasts its FRMS tag's 0:00:02" grep -q "Duration: 0:00:02.0" discover.txt
check "discoverer: named.sndh's title is sub-tune 1's name" grep -q "title: Intro" discover.txt
check "discoverer: named.sndh's album is the file's title" grep -q "album: Named" discover.txt

# Not a tune: an error from GStreamer, not a crash.
head -c 4096 /dev/urandom >junk.sndh
printf 'ICE!\0\0\0\x20\0\0\0\x40 not really packed at all....' >junk.ice
for file in junk.sndh junk.ice; do
  gst-launch-1.0 filesrc location=$file ! sndhdec ! fakesink >launch.txt 2>&1
  code=$?
  check "gst-launch-1.0 on $file fails with exit 1 (got $code)" equal "$code" 1
  check "gst-launch-1.0 on $file reports the reason" grep -q "Cannot play this SNDH file" launch.txt
done
gst-discoverer-1.0 junk.sndh >discover.txt 2>&1
code=$?
check "discoverer on junk exits without a crash (got $code)" test "$code" -lt 128

echo "$failures failed"
exit "$failures"
