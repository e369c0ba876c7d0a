#!/usr/bin/env bash
# The program packed by pepack (DiskIntro-packed.exe) starts under wine64: its stub
# unpacks it, the launcher window (798x405) appears with its own music library
# mapped, and Escape ends it with exit code 0.
. "$(dirname "$0")/../lib.sh"
E2E_EXE=${E2E_PACKED_EXE:-$E2E_BUILD/win64/bin/DiskIntro-packed.exe}
e2e_init packed_program_starts
if [ ! -f "$E2E_EXE" ]; then
  e2e_fail "missing $E2E_EXE (build the target DiskIntro_packed in the win64 preset)"
  e2e_finish
fi
e2e_start_launcher || { e2e_fail "no launcher window from the packed program"; e2e_finish; }
e2e_check "the packed program shows its launcher window" test -n "$E2E_LAUNCHER"
sleep 2
e2e_check "the packed program is still running" e2e_program_running
e2e_key Escape
code=$(e2e_wait_exit 30)
e2e_check "Escape ends the packed program with exit code 0 (got $code)" test "$code" = 0
e2e_finish
