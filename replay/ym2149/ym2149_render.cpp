// The DAC table, the mixed output, and running the chip event by event while the
// band-limited synthesis turns its jumps into samples.
#include <algorithm>

#include "ym2149.h"
#include "ym2149_envelope.h"
#include "ym2149_output.h"

namespace sndh {

namespace {

// Normalised output of the 32 DAC steps (a published measurement of the YM2149).
constexpr float kDac[32] = {
    0.0f,      0.0f,      0.004654f, 0.007721f, 0.010956f, 0.013962f, 0.016999f, 0.020020f,
    0.024369f, 0.029694f, 0.035065f, 0.040391f, 0.048539f, 0.058335f, 0.068055f, 0.077775f,
    0.092515f, 0.111086f, 0.129747f, 0.148486f, 0.176669f, 0.211551f, 0.246387f, 0.281102f,
    0.333730f, 0.400427f, 0.467384f, 0.534432f, 0.635172f, 0.758007f, 0.879927f, 1.0f};

constexpr uint64_t kNever = ~uint64_t{0};

float MixedOutput(const Ym2149& ym) {
  float sum = 0;
  for (int c = 0; c < 3; ++c)
    if (!(ym.muted & (1 << c))) sum += kDac[YmChannelOutput(ym, c)];
  return sum * (1.0f / 3.0f);
}

// Ticks until a counter reaches its period (counters at or past it fire on the next).
uint64_t TicksToFire(uint16_t count, uint16_t period) {
  if (period == 0) period = 1;
  return count < period ? uint64_t(period - count) : 1;
}

// Runs a counter that fires on reaching `period` (0 acts as 1) for `n` ticks, as YmStep
// does tick by tick, and returns how many times it fired.
uint64_t RunCounter(uint16_t& count, uint16_t period, uint64_t n) {
  if (period == 0) period = 1;
  const uint64_t first = TicksToFire(count, period);
  if (n < first) {
    count = uint16_t(count + n);
    return 0;
  }
  const uint64_t rest = n - first;
  if (rest < period) {  // fired once: the usual case, without a division
    count = uint16_t(rest);
    return 1;
  }
  count = uint16_t(rest % period);
  return 1 + rest / period;
}

// Shifts the 17-bit noise LFSR `n` times (feedback bit 0 xor bit 3 into bit 16): up
// to 14 shifts at once, as their feedback bits are all in the register already.
uint32_t ShiftLfsr(uint32_t lfsr, uint64_t n) {
  while (n > 0) {
    const int k = int(std::min<uint64_t>(n, 14));
    const uint32_t feedback = (lfsr ^ (lfsr >> 3)) & ((1u << k) - 1);
    lfsr = (lfsr >> k) | (feedback << (17 - k));
    n -= uint64_t(k);
  }
  return lfsr;
}

uint16_t Period(const Ym2149& ym, int low_reg) {
  return uint16_t(ym.regs[low_reg] | ym.regs[low_reg + 1] << 8);
}

// The generators that can move the mixed output while the registers stay as they are.
// A channel is silent when muted or at fixed level 0 (DAC steps 0 and 1 are both 0);
// its tone counts only with its tone gate open, the noise only through a noise gate
// open on a channel that sounds, the envelope only on a channel that follows it.
// As bits of one integer: kept in a register, not assembled in memory byte by byte
// (reading such a struct back whole stalls until the byte stores have retired).
enum : unsigned { kAudibleNoise = 1u << 3, kAudibleEnvelope = 1u << 4 };  // tones: bits 0..2
using Audible = unsigned;

Audible AudibleGenerators(const Ym2149& ym) {
  Audible a = 0;
  const uint8_t mixer = ym.regs[7];
  for (int c = 0; c < 3; ++c) {
    const uint8_t amplitude = ym.regs[8 + c];
    if ((ym.muted >> c & 1) || (amplitude & 0x1F) == 0) continue;
    if (!(mixer >> c & 1)) a |= 1u << c;
    if (!(mixer >> (c + 3) & 1)) a |= kAudibleNoise;
    if (amplitude & 0x10) a |= kAudibleEnvelope;
  }
  return a;
}

// Ticks until the next tick on which an audible generator changes state: a tone
// toggles, the LFSR shifts (every second time the noise counter fires), the envelope
// steps. kNever when nothing audible moves.
uint64_t TicksToNextEvent(const Ym2149& ym, Audible audible) {
  uint64_t next = kNever;
  for (int c = 0; c < 3; ++c)
    if (audible >> c & 1) next = std::min(next, TicksToFire(ym.tone_count[c], Period(ym, 2 * c)));
  if (audible & kAudibleNoise) {
    const uint64_t fire = TicksToFire(ym.noise_count, ym.regs[6]);
    next = std::min(next, ym.noise_prescale ? fire : fire + (ym.regs[6] ? ym.regs[6] : 1));
  }
  if ((audible & kAudibleEnvelope) && !ym.env_holding)
    next = std::min(next, TicksToFire(ym.env_count, Period(ym, 11)));
  return next;
}

// Runs every generator `n` ticks on, with the state YmStep would leave. A held
// envelope's counter stays put: nothing reads it before R13 restarts it.
void RunTicks(Ym2149& ym, uint64_t n) {
  for (int c = 0; c < 3; ++c)
    ym.tone_out[c] ^= uint8_t(RunCounter(ym.tone_count[c], Period(ym, 2 * c), n) & 1);
  const uint64_t fires = RunCounter(ym.noise_count, ym.regs[6], n);
  if (fires) {
    // The LFSR shifts whenever the prescaler goes from 1 to 0.
    const uint64_t shifts = ym.noise_prescale ? (fires + 1) / 2 : fires / 2;
    ym.noise_prescale ^= uint8_t(fires & 1);
    ym.lfsr = ShiftLfsr(ym.lfsr, shifts);
  }
  if (!ym.env_holding) YmEnvelopeAdvance(ym, RunCounter(ym.env_count, Period(ym, 11), n));
  ym.ticks += n;
}

// Units: one tick lasts 8 * sample_rate, one output sample clock_hz.
uint64_t TickUnits(const Ym2149& ym) { return uint64_t{8} * ym.sample_rate; }

void VoicesNow(Ym2149& ym) {
  for (int c = 0; c < 3; ++c)
    ym.voice_now[c] = (ym.muted >> c & 1) ? 0.0f : kDac[YmChannelOutput(ym, c)];
}

// Samples before `end` hold the channels' outputs as they were until now.
void VoicesUpTo(Ym2149& ym, uint64_t end) {
  if (end > ym.voice_next + kYmSynthRing) ym.voice_next = end - kYmSynthRing;
  for (; ym.voice_next < end; ++ym.voice_next)
    std::copy_n(ym.voice_now, 3, ym.voice_ring[ym.voice_next % kYmSynthRing]);
}

}  // namespace

float YmDac(int index) { return index >= 0 && index < 32 ? kDac[index] : 0.0f; }

void YmOutputChanged(Ym2149& ym) {
  if (ym.voices_on) {
    // A change at a sample's time or before it reaches that sample.
    VoicesUpTo(ym, (ym.ticks * TickUnits(ym) + ym.clock_hz - 1) / ym.clock_hz);
    VoicesNow(ym);
  }
  const float level = MixedOutput(ym);
  if (level == ym.synth.level) return;  // most calls: before the divisions below
  const uint64_t at = ym.ticks * TickUnits(ym);
  YmSynthJump(ym.synth, at / ym.clock_hz, double(at % ym.clock_hz) / ym.clock_hz, level);
}

uint64_t YmMaxTicksAhead(const Ym2149& ym) {
  // A jump's impulse must end within the ring: it may start up to kYmSynthRing -
  // kYmSynthTaps samples after the next unread one.
  const uint64_t samples = kYmSynthRing - kYmSynthTaps;
  return samples * ym.clock_hz / TickUnits(ym);
}

void YmRunToTick(Ym2149& ym, uint64_t tick) {
  if (tick <= ym.ticks) return;  // already there: no need for the divisions below
  const uint64_t first_unread = ym.synth.next_sample * ym.clock_hz / TickUnits(ym);
  tick = std::min(tick, first_unread + YmMaxTicksAhead(ym));
  // Only writes change the registers, so what is audible holds until `tick`. Ticks on
  // which no audible generator moves leave the output as it was: the chip runs from one
  // audible change to the next and the others are carried along in closed form.
  const Audible audible = AudibleGenerators(ym);
  while (ym.ticks < tick) {
    RunTicks(ym, std::min(TicksToNextEvent(ym, audible), tick - ym.ticks));
    YmOutputChanged(ym);
  }
}

void YmRender(Ym2149& ym, float* out, size_t count, float* voices) {
  constexpr size_t kChunk = kYmSynthRing - kYmSynthTaps - 1;  // within YmMaxTicksAhead
  if (voices && !ym.voices_on) {
    ym.voices_on = true;
    ym.voice_next = ym.synth.next_sample;
    VoicesNow(ym);
  }
  while (count > 0) {
    const size_t n = std::min(count, kChunk);
    // Every jump before the end of the chunk: ticks k with k * TickUnits < end.
    const uint64_t end = (ym.synth.next_sample + n) * ym.clock_hz;
    YmRunToTick(ym, (end - 1) / TickUnits(ym));
    if (voices) {
      // The ring reaches back far enough: the chip runs at most YmMaxTicksAhead on.
      VoicesUpTo(ym, ym.synth.next_sample + n);
      for (size_t i = 0; i < n; ++i) {
        const uint64_t sample = ym.synth.next_sample + i;
        const uint64_t heard = sample >= kYmSynthLatency ? sample - kYmSynthLatency : 0;
        std::copy_n(ym.voice_ring[heard % kYmSynthRing], 3, voices + 3 * i);
      }
      voices += 3 * n;
    }
    YmSynthRead(ym.synth, out, n);
    out += n;
    count -= n;
  }
}

}  // namespace sndh
