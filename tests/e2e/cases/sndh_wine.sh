#!/usr/bin/env bash
# sndh.exe, the win64 build of the command-line player, under wine64 beside the native
# sndh: `info` prints the same text and JSON; `render` writes the same bytes for the
# same tune and options (the tone tune and the demo tune; mono, stereo, float, another
# rate); `regs`, `ym`, `pack` and `unpack` write the same files; `play` is heard: Wine's
# sound, recorded in real time (sound-pacer), holds the tone tune's 881.4 Hz for about
# the 3 s asked, and the program exits with 0.
# Needs the native sndh, sound-pacer and sound-onsets (E2E_TOOLS), the tone tune that
# tests/replay_st assembles and assets/built/demo_music.ice.
. "$(dirname "$0")/../lib.sh"
. "$(dirname "$0")/../../recording/pitch.sh"
E2E_TOOLS=${E2E_TOOLS:-$E2E_REPO/build/native/bin}
E2E_EXE=${E2E_SNDH_EXE:-$E2E_BUILD/win64/bin/sndh.exe}
tunes=${E2E_TUNES:-$E2E_BUILD/native/tests/replay_st/tunes}
e2e_init sndh_wine
for need in "$E2E_TOOLS/sndh" "$E2E_TOOLS/sound-pacer" "$E2E_TOOLS/sound-onsets" \
  "$tunes/tone.sndh" "$E2E_REPO/assets/built/demo_music.ice" "$(dirname "$E2E_EXE")/libsndh.dll"; do
  if [ ! -e "$need" ]; then
    e2e_fail "missing $need (make native, make win64)"
    e2e_finish
  fi
done
# Both programs run in the case's folder on the same relative names, so that what they
# print may be compared as it is (less Windows' line ends).
cp "$tunes/tone.sndh" "$E2E_REPO/assets/built/demo_music.ice" "$E2E_OUT/"
windows() { (cd "$E2E_OUT" && exec timeout 60 wine64 "$E2E_EXE" "$@" 2>&1 | tr -d '\r'); }
native() { (cd "$E2E_OUT" && exec "$E2E_TOOLS/sndh" "$@" 2>&1); }

for form in text json; do
  args="info tone.sndh demo_music.ice"
  [ "$form" = json ] && args="$args --json"
  # shellcheck disable=SC2086
  windows $args >"$E2E_OUT/info-windows.$form"
  # shellcheck disable=SC2086
  native $args >"$E2E_OUT/info-native.$form"
  e2e_check "sndh.exe $args prints what sndh prints ($(wc -l <"$E2E_OUT/info-native.$form") lines)" \
    cmp "$E2E_OUT/info-windows.$form" "$E2E_OUT/info-native.$form"
done
e2e_check "sndh.exe info names the tone tune's title" \
  grep -q "title      Tone" "$E2E_OUT/info-windows.text"

# name|arguments of render
while IFS='|' read -r name args; do
  # shellcheck disable=SC2086
  windows render $args -o "win-$name.wav" >/dev/null
  # shellcheck disable=SC2086
  native render $args -o "linux-$name.wav" >/dev/null
  sums=$(cd "$E2E_OUT" && sha256sum "win-$name.wav" "linux-$name.wav" 2>&1)
  e2e_log "$sums"
  e2e_check "sndh.exe render $args writes the native render's bytes" \
    cmp "$E2E_OUT/win-$name.wav" "$E2E_OUT/linux-$name.wav"
done <<'CASES'
tone|tone.sndh -t 1 --length 2
tone-stereo-float|tone.sndh -t 2 --length 2 --stereo --float --rate 48000
demo|demo_music.ice -t 7 --length 20 --stereo --fade 5
CASES

# The other files sndh writes: name|the command, OUT standing for the file it writes.
while IFS='|' read -r name command; do
  # shellcheck disable=SC2086
  windows ${command//OUT/win-$name} >/dev/null
  # shellcheck disable=SC2086
  native ${command//OUT/linux-$name} >/dev/null
  e2e_check "sndh.exe ${command//OUT/$name} writes what sndh writes ($(wc -c <"$E2E_OUT/linux-$name") bytes)" \
    cmp "$E2E_OUT/win-$name" "$E2E_OUT/linux-$name"
done <<'CASES'
regs.txt|regs tone.sndh --length 1 -o OUT
demo.ym|ym demo_music.ice -t 7 --length 2 -o OUT
tone.ice|pack tone.sndh OUT
demo.sndh|unpack demo_music.ice OUT
CASES

# play: 3 s of sub-tune 1, no fade, heard through DirectSound and Wine's ALSA output.
(cd "$E2E_OUT" && exec timeout 60 wine64 "$E2E_EXE" play tone.sndh -t 1 --length 3 --fade 0) \
  >"$E2E_OUT/play.log" 2>&1 </dev/null
code=$?
e2e_check "sndh.exe play exits with 0 (got $code)" test "$code" = 0
e2e_wait_recorders
best=""
longest=0
for recording in $(e2e_recordings); do
  "$E2E_TOOLS/sound-onsets" "$recording" 0.02 100 >"$recording.onsets"
  length=$(grep -v '^#' "$recording.onsets" | awk 'BEGIN{m=0} $2>m{m=$2} END{print int(m)}')
  if [ "${length:-0}" -gt "$longest" ]; then
    longest=$length
    best=$recording
  fi
done
start=$(grep -v '^#' "$best.onsets" 2>/dev/null | sort -k2 -n | tail -n 1 | awk '{print $1 / 1000}')
pitch=$(sound_pitch "$best" "$(awk -v s="${start:-0}" 'BEGIN{print s + 0.5}')" 2)
e2e_log "the longest sound heard: $longest ms from ${start:-?} s, at ${pitch:-no} Hz"
e2e_check "the play is heard for about its 3 s ($longest ms)" \
  awk -v l="$longest" 'BEGIN{exit !(l >= 2800 && l <= 3300)}'
e2e_check "the play sounds at the tone's 881.4 Hz (heard: ${pitch:-nothing})" \
  awk -v p="${pitch:-0}" 'BEGIN{exit !(p >= 880.4 && p <= 882.4)}'
e2e_finish
