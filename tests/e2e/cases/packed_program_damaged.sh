#!/usr/bin/env bash
# A packed program whose payload is damaged (one byte of DiskIntro-packed.exe
# changed) never runs its own code: its stub says so in a message box ("Damaged
# program"), and once that is closed the process ends with exit code 0.
. "$(dirname "$0")/../lib.sh"
packed=${E2E_PACKED_EXE:-$E2E_BUILD/win64/bin/DiskIntro-packed.exe}
E2E_EXE=$E2E_BUILD/e2e/DiskIntro-damaged.exe
mkdir -p "$(dirname "$E2E_EXE")"
if [ -f "$packed" ]; then
  cp "$packed" "$E2E_EXE"
  # A byte 100 kB before the end: inside the stub section's payload.
  size=$(stat -c %s "$E2E_EXE")
  printf '\x5a' | dd of="$E2E_EXE" bs=1 seek=$((size - 100000)) conv=notrunc status=none
fi
e2e_init packed_program_damaged
e2e_start_program
box=$(e2e_wait_window_named "Damaged program" 60) || box=""
e2e_check "the damaged program shows its message box" test -n "$box"
no_launcher() { ! e2e_wait_window_size 798x405 2 >/dev/null; }
e2e_check "no launcher window appears" no_launcher
if [ -n "$box" ]; then
  xdotool windowactivate --sync "$box" 2>/dev/null
  e2e_key Return
fi
code=$(e2e_wait_exit 30)
e2e_check "the damaged program ends with exit code 0 (got $code)" test "$code" = 0
e2e_finish
