// Helpers for the YM2149 tests: a chip at a round 2 MHz and per-tick recordings.
#pragma once

#include <vector>

#include "ym2149.h"

namespace sndh {

inline Ym2149 MakeChip(uint32_t clock_hz = 2000000, uint32_t rate = 44100) {
  Ym2149 ym;
  YmInit(ym, clock_hz, rate);
  return ym;
}

// Channel output (DAC index) before each of `ticks` ticks.
inline std::vector<int> RecordTicks(Ym2149& ym, int channel, int ticks) {
  std::vector<int> out;
  for (int i = 0; i < ticks; ++i) {
    out.push_back(YmChannelOutput(ym, channel));
    YmStep(ym);
  }
  return out;
}

}  // namespace sndh
