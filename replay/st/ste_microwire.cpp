/*
 * Models the microwire serial port. Writing the data register records when the transfer started
 * and decodes the masked bits at once as an LMC1992 command. Reads work out how many bits have
 * shifted by `now` and rotate the register by that many. Reset sets one bit per microsecond of CPU
 * cycles.
 */
#include "ste_microwire.h"

#include <algorithm>
#include <cmath>

namespace sndh {

namespace {

constexpr int kBitsPerTransfer = 16;

uint16_t RotateLeft(uint16_t v, int bits) {
  bits &= 15;
  return bits ? uint16_t(v << bits | v >> (16 - bits)) : v;
}

void TakeCommand(SteLmc& lmc, uint16_t data, uint16_t mask) {
  uint32_t bits = 0;
  int count = 0;
  // Collects the data bits whose mask bit is set, most significant first, packed together. A mask
  // of 0x07FF yields the 11 bits 10..0.
  for (int b = 15; b >= 0; --b) {
    if (!(mask & (1u << b))) continue;
    bits = (bits << 1) | ((data >> b) & 1);
    ++count;
  }
  // Fewer than 11 masked bits is ignored; with more, only the last 11 are kept.
  if (count < 11) return;
  bits &= 0x7FF;
  if ((bits >> 9) != 2) return;  // not addressed to the LMC1992
  int value = int(bits & 0x3F);
  // Bits 8..6 select the function and bits 5..0 give the value, which is clamped to the function's
  // range.
  switch ((bits >> 6) & 7) {
    case 0:
      if ((value & 3) == 3) return;  // reserved
      lmc.mix = value & 3;
      break;
    case 1: lmc.bass = std::min(value & 15, 12); break;
    case 2: lmc.treble = std::min(value & 15, 12); break;
    case 3: lmc.master = std::min(value, 40); break;
    case 4: lmc.right = std::min(value & 31, 20); break;
    case 5: lmc.left = std::min(value & 31, 20); break;
    default: return;
  }
  ++lmc.commands;
}

}  // namespace

void SteMicrowireReset(SteMicrowire& mw, double cpu_hz) {
  mw = SteMicrowire{};
  mw.cycles_per_bit = cpu_hz / 1e6;
}

uint16_t SteMicrowireRead(const SteMicrowire& mw, bool mask_reg, double now) {
  // The 1e-9 absorbs rounding at bit edges. With 8 cycles per bit and 40 cycles elapsed, the read
  // is rotated left by 5. At 16 bits or more, including the initial far-past sent_at, there is no
  // rotation.
  double sent = (now - mw.sent_at) / mw.cycles_per_bit + 1e-9;
  int bits = sent >= kBitsPerTransfer ? 0 : int(sent);
  return RotateLeft(mask_reg ? mw.mask : mw.data, bits);
}

void SteMicrowireWrite(SteMicrowire& mw, bool mask_reg, uint16_t value, double now) {
  if (mask_reg) {
    mw.mask = value;
    return;
  }
  mw.data = value;
  mw.sent_at = now;
  TakeCommand(mw.lmc, mw.data, mw.mask);
}

// Each step is 2 dB of attenuation: 6 steps is -12 dB, a factor of about 0.251.
double SteLmcDb(int steps) { return std::pow(10.0, -2.0 * steps / 20.0); }

}  // namespace sndh
