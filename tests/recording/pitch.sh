# sound_pitch FILE FROM SECONDS: a square wave's frequency in Hz from the left channel of
# a recording (sox), as rises through zero counted with hysteresis from the first rise to
# the last, over SECONDS from FROM. Sourced by the tests that measure our tone tune.
sound_pitch() {
  sox "$1" -t dat - remix 1 trim "$2" "$3" 2>/dev/null | awk '
    /^;/ { next }
    { if ($2 < -0.05) low = 1
      if (low && $2 > 0.05) { low = 0; if (n++ == 0) first = $1; last = $1 } }
    END { if (n > 1) printf "%.1f", (n - 1) / (last - first) }'
}
