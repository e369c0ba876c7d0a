#!/usr/bin/env bash
# The in-memory module loader with the real Windows services: the win64 console
# program tests/loader/module_loader_wine_test.cpp maps the x86-64 fixture DLLs,
# runs their entry points, calls their exports and drives the music binding.
# It needs no display. Passes when the program exits with 0.
. "$(dirname "$0")/../lib.sh"
E2E_NAME=module_loader_wine
E2E_OUT=${E2E_OUT_ROOT:-$E2E_BUILD/e2e/out}/$E2E_NAME
rm -rf "$E2E_OUT"
mkdir -p "$E2E_OUT"
export WINEPREFIX=$E2E_PREFIX
trap e2e_cleanup EXIT

program=${E2E_LOADER_TEST:-$E2E_BUILD/win64/bin/module_loader_wine_test.exe}
if [ ! -f "$program" ]; then
  e2e_log "missing $program (build the target module_loader_wine_test in the win64 preset)"
  exit 1
fi
for fixture in provider full refuse noentry norelocs replay_stub replay_partial; do
  if [ ! -f "$(dirname "$program")/fixture_$fixture.dll" ]; then
    e2e_log "missing fixture_$fixture.dll beside $program"
    exit 1
  fi
done
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

e2e_prepare_prefix
(cd "$(dirname "$program")" && exec timeout 120 "$wine" "$program") >"$E2E_OUT/program.log" 2>&1
code=$?
grep -E '^(FAILED|PASS|FAIL)' "$E2E_OUT/program.log" >&2
e2e_check "the loader test program under wine64 passes every check (exit code $code)" test "$code" = 0
e2e_check "the program reported its checks" grep -q '^PASS: 0 failed' "$E2E_OUT/program.log"
e2e_finish
