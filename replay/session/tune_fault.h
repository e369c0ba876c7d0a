// Which exception stopped a crashed tune, and where: the ST machine sends every fatal
// exception to one place, so each vector is pointed at a tiny stub of its own that
// notes its number and the stack before going on there.
#pragma once

#include <cstdint>

#include "st_machine.h"

namespace sndh {

struct TuneFault {
  int vector = 0;   // 2 bus error .. 11 line F; 0 when none was recorded
  uint32_t pc = 0;  // the program counter the exception stacked
};

// Call after SndhStart and before the first render: INIT has not run yet.
void InstallFaultRecorder(StMachine& st);

// The fault recorded since then, if any (vector 0 when none).
TuneFault ReadTuneFault(const StMachine& st);

// "illegal instruction", "address error", ... ("exception" for others).
const char* TuneFaultName(int vector);

}  // namespace sndh
