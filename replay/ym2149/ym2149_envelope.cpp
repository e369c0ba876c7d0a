// The 32-step envelope. R13: bit 3 Continue, bit 2 Attack, bit 1 Alternate, bit 0 Hold.
// After the first ramp a shape either holds a level (Continue off: 0; Hold on: the
// ramp's last level, inverted by Alternate) or starts another ramp, reversed when
// Alternate is set.
#include "ym2149_envelope.h"

namespace sndh {

namespace {

enum : uint8_t { kHold = 1, kAlternate = 2, kAttack = 4, kContinue = 8 };

uint8_t RampLevel(const Ym2149& ym) {
  return ym.env_rising ? ym.env_step : static_cast<uint8_t>(31 - ym.env_step);
}

void EndOfRamp(Ym2149& ym) {
  const uint8_t shape = ym.regs[13] & 0x0F;
  if (!(shape & kContinue)) {
    ym.env_holding = 1;
    ym.env_level = 0;
  } else if (shape & kHold) {
    ym.env_holding = 1;
    const uint8_t last = ym.env_rising ? 31 : 0;
    ym.env_level = (shape & kAlternate) ? static_cast<uint8_t>(31 - last) : last;
  } else {
    if (shape & kAlternate) ym.env_rising ^= 1;
    ym.env_step = 0;
    ym.env_level = RampLevel(ym);
  }
}

}  // namespace

void YmEnvelopeRestart(Ym2149& ym) {
  ym.env_count = 0;
  ym.env_step = 0;
  ym.env_holding = 0;
  ym.env_rising = (ym.regs[13] & kAttack) ? 1 : 0;
  ym.env_level = RampLevel(ym);
}

void YmEnvelopeTick(Ym2149& ym) {
  const uint16_t period = static_cast<uint16_t>(ym.regs[11] | ym.regs[12] << 8);
  if (++ym.env_count < (period ? period : 1)) return;
  ym.env_count = 0;
  if (ym.env_holding) return;
  if (++ym.env_step == 32) {
    EndOfRamp(ym);
  } else {
    ym.env_level = RampLevel(ym);
  }
}

void YmEnvelopeAdvance(Ym2149& ym, uint64_t steps) {
  // Ramp by ramp: a shape ends each one in a hold or in a new ramp.
  while (steps > 0 && !ym.env_holding) {
    const uint64_t to_end = 32 - ym.env_step;
    if (steps < to_end) {
      ym.env_step = static_cast<uint8_t>(ym.env_step + steps);
      ym.env_level = RampLevel(ym);
      return;
    }
    steps -= to_end;
    ym.env_step = 32;
    EndOfRamp(ym);
  }
}

}  // namespace sndh
