// The STE's microwire interface ($FF8922 data, $FF8924 mask) and the LMC1992 volume and
// tone controller behind it. Writing the data register sends, over 16 microseconds,
// the data bits whose mask bits are set; both registers read back rotated by the bits
// already sent, so drivers can wait for the end of a transfer. The LMC1992 takes the
// last 11 bits: address %10, a 3-bit function and 6 bits of value.
#pragma once

#include <cstdint>

namespace sndh {

struct SteLmc {
  int master = 40;            // 0..40: -80..0 dB in 2 dB steps
  int left = 20, right = 20;  // 0..20: -40..0 dB in 2 dB steps
  int bass = 6, treble = 6;   // 0..12: -12..+12 dB in 2 dB steps, 6 flat
  int mix = 1;                // 0: YM at -12 dB, 1: YM at 0 dB, 2: YM off
  int commands = 0;           // commands taken since reset
};

struct SteMicrowire {
  uint16_t data = 0, mask = 0;
  double sent_at = -1e300;  // CPU cycle the last transfer began
  double cycles_per_bit = 8.0;
  SteLmc lmc;
};

void SteMicrowireReset(SteMicrowire& mw, double cpu_hz);

// Word access: `mask_reg` picks $FF8924, otherwise $FF8922.
uint16_t SteMicrowireRead(const SteMicrowire& mw, bool mask_reg, double now);
void SteMicrowireWrite(SteMicrowire& mw, bool mask_reg, uint16_t value, double now);

// Gains as plain factors.
double SteLmcDb(int steps_of_2db_from_top);

}  // namespace sndh
