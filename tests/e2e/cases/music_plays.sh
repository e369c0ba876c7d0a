#!/usr/bin/env bash
# The launcher's music: the replay library carried in the program is mapped and
# plays. Wine's sound output, recorded while the launcher is up, holds several
# seconds of sound, and the left monitor's level meter (launcher picture
# coordinates (64,257), 136x112) shows lit bars on some screenshot.
# Needs the native tools sound-pacer and sound-onsets (E2E_TOOLS).
. "$(dirname "$0")/../lib.sh"
E2E_TOOLS=${E2E_TOOLS:-$E2E_REPO/build/native/bin}
e2e_init music_plays
for tool in sound-pacer sound-onsets; do
  if [ ! -x "$E2E_TOOLS/$tool" ]; then
    e2e_fail "missing $E2E_TOOLS/$tool (cmake --build build/native --target $tool)"
    e2e_finish
  fi
done
if [ ! -f "$E2E_REPO/assets/built/launcher_music.ice" ]; then
  e2e_log "skipped: assets/built/launcher_music.ice is not built, so the program carries no launcher music"
  e2e_finish
fi

e2e_start_program
window=$(e2e_wait_first_window 798x405 60) || { e2e_fail "no launcher window"; e2e_finish; }
read -r wx wy <<<"$(e2e_window_position "$window")"

# Several screenshots while the music plays: the meter moves with the tune.
lit_best=0
for i in 1 2 3 4 5 6 7 8; do
  sleep 0.7
  e2e_shot "$E2E_OUT/meter_$i.png"
  convert "$E2E_OUT/meter_$i.png" -crop "136x112+$((wx + 64))+$((wy + 257))" +repage "$E2E_OUT/meter_$i.crop.png"
  lit=$(convert "$E2E_OUT/meter_$i.crop.png" -fill white +opaque black \
    -format "%[fx:int(mean*w*h+0.5)]" info:)
  [ "$lit" -gt "$lit_best" ] && lit_best=$lit
  convert "$E2E_OUT/meter_$i.crop.png" rgb:- | md5sum | cut -d' ' -f1 >>"$E2E_OUT/meter_pictures"
done
pictures=$(sort -u "$E2E_OUT/meter_pictures" | wc -l)
e2e_log "most non-black pixels in the left meter: $lit_best of $((136 * 112))"
e2e_check "the left level meter shows bars while the music plays ($lit_best pixels lit)" test "$lit_best" -gt 200
e2e_check "the level meter moves ($pictures different pictures in 8 screenshots)" test "$pictures" -ge 3

e2e_key Escape
code=$(e2e_wait_exit 30)
e2e_check "Escape ends the program with exit code 0 (got $code)" test "$code" = 0
sleep 1  # the recorder writes its last blocks

# The music is one long sound: the onsets tool, with gaps of up to 400 ms inside a
# tune allowed, finds at least 3 s of it.
longest=0
for recording in $(e2e_recordings); do
  "$E2E_TOOLS/sound-onsets" "$recording" 0.01 400 >"$recording.onsets"
  length=$(grep -v '^#' "$recording.onsets" | awk 'BEGIN{m=0} $2>m{m=$2} END{print int(m)}')
  [ "${length:-0}" -gt "$longest" ] && longest=$length
done
e2e_log "longest sound in the recordings: $longest ms"
e2e_check "the launcher music is heard for at least 3 s ($longest ms)" test "$longest" -ge 3000
e2e_finish
