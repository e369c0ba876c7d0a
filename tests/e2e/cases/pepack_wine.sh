#!/usr/bin/env bash
# Images packed by pepack under wine64: the win64 console program
# tests/pepack/pepack_wine_test.cpp maps the packed fixture DLLs and the packed replay
# library through our loader and through LoadLibrary at a taken base, plays the demo
# tune with the packed library both ways, and sees a damaged copy fail its load.
# Passes when the program exits with 0.
. "$(dirname "$0")/../lib.sh"
E2E_EXE=${E2E_PEPACK_TEST:-$E2E_BUILD/win64/bin/pepack_wine_test.exe}
e2e_init pepack_wine
tune=$E2E_REPO/assets/built/demo_music.ice
if [ ! -f "$tune" ]; then
  e2e_log "skipped: $tune is not built"
  e2e_finish
fi
if [ ! -f "$E2E_EXE" ]; then
  e2e_fail "missing $E2E_EXE (build the target pepack_wine_test in the win64 preset)"
  e2e_finish
fi
(cd "$(dirname "$E2E_EXE")" && exec timeout 120 wine64 "$E2E_EXE" "Z:${tune//\//\\}") \
  >"$E2E_OUT/program.log" 2>&1
code=$?
grep -E '^(FAILED|PASS)' "$E2E_OUT/program.log" >&2
e2e_check "the pepack test program under wine64 passes every check (exit code $code)" test "$code" = 0
e2e_check "the program reported its checks" grep -q '^PASS: 0 failed' "$E2E_OUT/program.log"
e2e_finish
