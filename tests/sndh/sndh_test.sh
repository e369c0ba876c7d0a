#!/usr/bin/env bash
# sndh over our own tunes: the 68000 test tunes (TUNE_DIR) and the program's two tunes
# (MUSIC_DIR). Each table row is one case; every failure is listed, and the exit code
# is the number of failures.
# Usage: sndh_test.sh SNDH TUNE_DIR MUSIC_DIR
set -u
sndh=$(realpath "$1") tunes=$(realpath "$2") music=$(realpath "$3")
for tool in soxi sox jq; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
equal() { [ "$1" = "$2" ] || { echo "  got '$1', want '$2'"; return 1; }; }
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN{e=a-b; if (e<0) e=-e; exit !(e<=d)}' ||
  { echo "  got $1, want $2 +- $3"; return 1; }; }

# info --json: one object per file; field, file, expected value.
"$sndh" info --json "$tunes/tone.sndh" "$tunes/timed.sndh" "$music/demo_music.ice" \
  "$music/launcher_music.ice" "$tunes/named.sndh" >info.json
check "info --json parses" jq -e 'length == 5' info.json >/dev/null
while IFS=';' read -r filter want; do
  check "info: $filter is $want" equal "$(jq -c "$filter" info.json)" "$want"
done <<'ROWS'
.[0].title;"Tone"
.[0].composer;"Test"
.[0].format;"sndh"
.[0].timer;"C"
.[0].rate_hz;200
.[0].subtunes|length;3
.[0].subtunes[0].seconds;180
.[0].subtunes[0].fade;10
.[1].title;"Timed"
.[1].year;"2026"
.[1].rate_hz;50
[.[1].subtunes[].seconds];[3,5]
[.[1].subtunes[].tagged];[true,true]
.[1].machine;"STE"
.[2].format;"ice"
.[2].title;"Byte Owls Diskmag Intro"
.[2].subtunes|length;7
.[3].title;"Byte Owls Launcher"
.[3].subtunes|length;6
[.[4].subtunes[].name];["Intro","Loop"]
[.[4].subtunes[].seconds];[2,180]
[.[4].subtunes[].tagged];[true,false]
ROWS
check "info text shows the sub-tune names" grep -q "Intro" <("$sndh" info "$tunes/named.sndh")
check "info text names the fields" grep -q "^  title      Tone" <("$sndh" info "$tunes/tone.sndh")

# render: name|file|options|seconds|rate|channels|bits|encoding.
while IFS='|' read -r name file opts seconds rate channels bits encoding; do
  read -r -a args <<<"$opts"
  "$sndh" render "$tunes/$file" "${args[@]}" -o "$name.wav" >/dev/null
  check "render $name: $seconds s" near "$(soxi -D "$name.wav")" "$seconds" 0.001
  check "render $name: $rate Hz" equal "$(soxi -r "$name.wav")" "$rate"
  check "render $name: $channels channels" equal "$(soxi -c "$name.wav")" "$channels"
  check "render $name: $bits bits" equal "$(soxi -b "$name.wav")" "$bits"
  check "render $name: $encoding" equal "$(soxi -e "$name.wav")" "$encoding"
done <<'ROWS'
timed1|timed.sndh|-t 1|3|44100|1|16|Signed Integer PCM
timed2|timed.sndh|-t 2|5|44100|1|16|Signed Integer PCM
named1|named.sndh|-t 1|2|44100|1|16|Signed Integer PCM
length|tone.sndh|--length 1.5|1.5|44100|1|16|Signed Integer PCM
stereo|tone.sndh|--length 1 --stereo|1|44100|2|16|Signed Integer PCM
float|tone.sndh|--length 1 --float --rate 48000|1|48000|1|32|Floating Point PCM
both|tone.sndh|--length 2 --rate 22050 --stereo --float|2|22050|2|32|Floating Point PCM
untagged|tone.sndh|--rate 8000|180|8000|1|16|Signed Integer PCM
ROWS

# The untagged length fades out over its last 10 s: loud at 100 s, half way down at
# 175 s, silent at the very end.
peak() { sox "$1" -n trim "$2" 0.5 stat 2>&1 | awk '/Maximum amplitude/{print $3}'; }
full=$(peak untagged.wav 100)
check "the default length is heard at full level before the fade ($full)" \
  awk -v f="$full" 'BEGIN{exit !(f > 0.1)}'
check "half way through the fade the level is about half" near "$(peak untagged.wav 175)" \
  "$(awk -v f="$full" 'BEGIN{print f/2}')" 0.08
check "the fade ends in silence" near "$(peak untagged.wav 179.5)" 0 0.05

# --all: one file per sub-tune, each its tagged length.
"$sndh" render "$tunes/timed.sndh" --all -o all.wav >/dev/null
check "--all writes all-1.wav and all-2.wav" test -f all-1.wav -a -f all-2.wav -a ! -f all-3.wav
check "--all: sub-tune 1 lasts 3 s" near "$(soxi -D all-1.wav)" 3 0.001
check "--all: sub-tune 2 lasts 5 s" near "$(soxi -D all-2.wav)" 5 0.001

# --model: the DMA tune plays its STE sound on an STE and is silent on an ST, whose
# machine has no DMA sound.
peak() { sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
"$sndh" render "$tunes/dma.sndh" --model ste --length 1 -o model_ste.wav >/dev/null
"$sndh" render "$tunes/dma.sndh" --model st --length 1 -o model_st.wav >/dev/null
check "render --model ste: the DMA sound is there" awk -v p="$(peak model_ste.wav)" 'BEGIN{exit !(p > 0.1)}'
check "render --model st: no DMA sound on an ST" awk -v p="$(peak model_st.wav)" 'BEGIN{exit !(p < 0.001)}'

# render --raw-output: the chip's mix without the machine's output circuit. vbl50's notes
# step the mix's mean level, which the circuit's high-pass takes out and the raw mix keeps.
"$sndh" render "$tunes/vbl50.sndh" --length 4 -o circuit.wav >/dev/null
"$sndh" render "$tunes/vbl50.sndh" --length 4 --raw-output -o raw.wav >/dev/null
below20() { sox "$1" -n lowpass 20 lowpass 20 stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
check "render --raw-output: more below 20 Hz than through the circuit" \
  awk -v r="$(below20 raw.wav)" -v c="$(below20 circuit.wav)" 'BEGIN{exit !(r > 4 * c)}'

# --mute: the tone tune plays on channel A only: muting A silences it, muting B and C
# changes nothing.
"$sndh" render "$tunes/tone.sndh" --length 1 -o mute_none.wav >/dev/null
"$sndh" render "$tunes/tone.sndh" --mute 1 --length 1 -o mute_a.wav >/dev/null
"$sndh" render "$tunes/tone.sndh" --mute 2,3 --length 1 -o mute_bc.wav >/dev/null
check "render --mute 1: channel A left out" awk -v p="$(peak mute_a.wav)" 'BEGIN{exit !(p < 0.001)}'
check "render --mute 2,3: the same as no mute" cmp -s mute_none.wav mute_bc.wav

# regs: one line per register write. The levels tune writes R0 and R7 in INIT, R8 in
# each of its 50 PLAY calls in 1.01 s and R8 in EXIT; the tone tune R0, R1, R7, R8 in
# INIT, none in PLAY, R8 in EXIT.
while read -r file seconds writes; do
  "$sndh" regs "$tunes/$file" --length "$seconds" -o regs.txt >/dev/null
  check "regs $file: $writes writes" equal "$(grep -vc '^#' regs.txt)" "$writes"
  check "regs $file: cycles never go back" \
    awk '!/^#/ { if ($1 < last) exit 1; last = $1 }' regs.txt
done <<'ROWS'
levels.sndh 1.01 53
tone.sndh 1 5
ROWS

# ym: the YM6 header and 100 frames of 2 s at 50 Hz; the levels tune's R8 column steps
# 1, 2, 3, ... (frame k holds PLAY call k + 1).
"$sndh" ym "$tunes/levels.sndh" --length 2 -o levels.ym >/dev/null
u32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
u16() { od -An -tu1 -j "$2" -N2 "$1" | awk '{print $1 * 256 + $2}'; }
check "ym: the YM6 marks" equal "$(head -c 12 levels.ym)" "YM6!LeOnArD!"
check "ym: 100 frames" equal "$(u32 levels.ym 12)" 100
check "ym: interleaved" equal "$(u32 levels.ym 16)" 1
check "ym: no digidrums" equal "$(u16 levels.ym 20)" 0
check "ym: the STE's YM clock (no FLAG tag)" equal "$(u32 levels.ym 22)" 2002653
check "ym: 50 frames per second" equal "$(u16 levels.ym 26)" 50
# The machine sets every clock: the YM6 header, the register log's header and the
# render all follow --model (and vbl50's FLAG tag, which names an ST).
while read -r file model cpu ym; do
  [ "$model" = tags ] && model=""
  "$sndh" ym "$tunes/$file" $model --length 1 -o clock.ym >/dev/null
  "$sndh" regs "$tunes/$file" $model --length 1 -o clock.txt >/dev/null
  check "ym $file $model: YM clock $ym" equal "$(u32 clock.ym 22)" "$ym"
  check "regs $file $model: the header names the clocks" equal "$(sed -n 2p clock.txt)" \
    "# cycle (68000 at $cpu Hz, YM2149 at $ym Hz) register value"
done <<'ROWS'
levels.sndh --model=st 8021247 2005312
levels.sndh --model=ste 8021247 2002653
vbl50.sndh --model=ste 8021247 2002653
vbl50.sndh tags 8021247 2005312
ROWS
check "ym: the title follows the header" equal "$(dd if=levels.ym bs=1 skip=34 count=6 2>/dev/null)" \
  Levels
check "ym: ends with End!" equal "$(tail -c 4 levels.ym)" "End!"
size=$(stat -c %s levels.ym)
r8=$((size - 4 - 16 * 100 + 8 * 100))
check "ym: R8 steps with the PLAY calls" equal \
  "$(od -An -tu1 -j "$r8" -N18 levels.ym | xargs)" "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0 1 2"

# pack / unpack round trips, both ways round.
"$sndh" pack "$tunes/tone.sndh" tone.ice >/dev/null
"$sndh" unpack tone.ice tone.sndh >/dev/null
check "pack then unpack gives the tune back" cmp -s tone.sndh "$tunes/tone.sndh"
"$sndh" unpack "$music/demo_music.ice" demo.sndh >/dev/null
"$sndh" pack demo.sndh demo.ice >/dev/null
"$sndh" unpack demo.ice demo2.sndh >/dev/null
check "the demo tune unpacks, packs and unpacks the same" cmp -s demo.sndh demo2.sndh
check "a packed tune plays like the plain one" equal \
  "$("$sndh" info --json tone.ice | jq -c '.[0] | [.format, .title]')" '["ice","Tone"]'

# render --start: the file begins that far into the sub-tune, sample for sample what a
# render from the start has there (the library seeks by rendering forward silently).
for format in "" "--stereo --float"; do
  "$sndh" render "$tunes/levels.sndh" --length 4 $format -o full.wav >/dev/null
  "$sndh" render "$tunes/levels.sndh" --length 4 --start 1.5 $format -o late.wav >/dev/null
  check "render --start 1.5 ${format:-(16-bit mono)}: 2.5 s left" near "$(soxi -D late.wav)" 2.5 0.001
  data=$(($(soxi -s late.wav) * $(soxi -c late.wav) * $(soxi -b late.wav) / 8))
  check "render --start 1.5 ${format:-(16-bit mono)}: the samples of 1.5 s on" \
    cmp -s <(tail -c "$data" full.wav) <(tail -c "$data" late.wav)
done
check "render --start off a whole millisecond is refused" \
  bash -c "! '$sndh' render '$tunes/levels.sndh' --length 4 --start 0.0001 --rate 8000 -o odd.wav 2>/dev/null"

# trace: a line per PLAY call (tone plays at 200 Hz); sub-tune 1's period 142 on the
# STE's clock is 881 Hz, an A-5 on channel A with its tone on at level 15.
"$sndh" trace "$tunes/tone.sndh" -t 1 --length 1 >trace.txt
check "trace: 200 lines for 1 s at 200 Hz" equal "$(wc -l <trace.txt)" 200
check "trace: channel A plays A-5, period 142, tone on, level 15" \
  grep -qE "^    0  A-5  142 T\. v15  --- +0 \.\. v 0" trace.txt
"$sndh" trace "$tunes/tone.sndh" -t 2 --length 1 >trace2.txt
check "trace: sub-tune 2 is an octave lower (A-4, period 284)" grep -qE "^  199  A-4  284 T\." trace2.txt

# render --stats: the channel levels and the peak of what was written.
"$sndh" render "$tunes/tone.sndh" -t 1 --length 1 --stats -o stats.wav >stats.txt
check "render --stats: channel A peaks at level 15" grep -q "channel A  peak level 15, mean 15.0" stats.txt
check "render --stats: channel B stays silent" grep -q "channel B  peak level  0, mean 0.0" stats.txt
check "render --stats: nothing clipped" grep -qE "dBFS\), 0 samples clipped" stats.txt

# Errors: exit code|what stderr says|command.
head -c 100 "$music/demo_music.ice" >truncated.ice
echo "plain text, no tune" >text.txt
head -c 16 "$tunes/tone.sndh" >huge.sndh
head -c $((2 * 1024 * 1024)) /dev/zero >>huge.sndh
while IFS='|' read -r code says command; do
  read -r -a args <<<"$command"
  "$sndh" "${args[@]}" >/dev/null 2>err.txt
  got=$?
  check "sndh $command: exit $code" equal "$got" "$code"
  check "sndh $command: says '$says'" grep -q -- "$says" err.txt
done <<ROWS
2|--bogus|info --bogus $tunes/tone.sndh
2|does not exist|render missing.sndh
2|no sub-tune 9 (the file has 3)|render $tunes/tone.sndh -t 9
2|--length|render $tunes/tone.sndh --length -1
2|--mute|render $tunes/tone.sndh --mute 4
2|--model|render $tunes/tone.sndh --model tt
2|too long for a WAV file|render $tunes/tone.sndh --length 86400 --rate 192000 --stereo --float -o big.wav
3|cannot be written|render $tunes/tone.sndh --length 1 -o $work/no/such/folder/x.wav
4|text.txt: not an SNDH file|info text.txt
5|truncated.ice: bad ICE! packing|render truncated.ice
5|bad ICE! packing|unpack text.txt out.bin
6|huge.sndh: too large|info huge.sndh
7|crashed at PC \$01|render $tunes/faults.sndh -t 3 --length 1 -o crash.wav
7|illegal instruction|regs $tunes/faults.sndh -t 3 --length 1 -o crash.txt
8|INIT hung|render $tunes/faults.sndh -t 1 --length 1 -o hang.wav
8|PLAY hung|render $tunes/faults.sndh -t 2 --length 2 -o hang.wav
ROWS
check "--help documents the exit codes" grep -q "8  the tune's INIT or PLAY hung" <("$sndh" --help)

echo "$failures failed"
exit "$failures"
