// The DAC table, the mixed output, and running the chip event by event while the
// band-limited synthesis turns its jumps into samples.
#include <algorithm>

#include "ym2149.h"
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

// Ticks until the next tick on which any generator changes state.
uint64_t TicksToNextEvent(const Ym2149& ym) {
  uint64_t next = kNever;
  for (int c = 0; c < 3; ++c)
    next = std::min(
        next, TicksToFire(ym.tone_count[c], uint16_t(ym.regs[2 * c] | ym.regs[2 * c + 1] << 8)));
  next = std::min(next, TicksToFire(ym.noise_count, ym.regs[6]));
  if (!ym.env_holding)
    next = std::min(next, TicksToFire(ym.env_count, uint16_t(ym.regs[11] | ym.regs[12] << 8)));
  return next;
}

// Runs `n` ticks on which, as TicksToNextEvent promised, no generator fires. A held
// envelope's counter stays put: nothing reads it before R13 restarts it.
void SkipQuietTicks(Ym2149& ym, uint64_t n) {
  for (int c = 0; c < 3; ++c) ym.tone_count[c] = uint16_t(ym.tone_count[c] + n);
  ym.noise_count = uint16_t(ym.noise_count + n);
  if (!ym.env_holding) ym.env_count = uint16_t(ym.env_count + n);
  ym.ticks += n;
}

// Units: one tick lasts 8 * sample_rate, one output sample clock_hz.
uint64_t TickUnits(const Ym2149& ym) { return uint64_t{8} * ym.sample_rate; }

}  // namespace

float YmDac(int index) { return index >= 0 && index < 32 ? kDac[index] : 0.0f; }

void YmOutputChanged(Ym2149& ym) {
  const float level = MixedOutput(ym);
  if (level == ym.synth.level) return;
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
  const uint64_t first_unread = ym.synth.next_sample * ym.clock_hz / TickUnits(ym);
  tick = std::min(tick, first_unread + YmMaxTicksAhead(ym));
  while (ym.ticks < tick) {
    const uint64_t n = std::min(TicksToNextEvent(ym), tick - ym.ticks);
    if (n > 1) SkipQuietTicks(ym, n - 1);
    YmStep(ym);
    YmOutputChanged(ym);
  }
}

void YmRender(Ym2149& ym, float* out, size_t count) {
  constexpr size_t kChunk = kYmSynthRing - kYmSynthTaps - 1;  // within YmMaxTicksAhead
  while (count > 0) {
    const size_t n = std::min(count, kChunk);
    // Every jump before the end of the chunk: ticks k with k * TickUnits < end.
    const uint64_t end = (ym.synth.next_sample + n) * ym.clock_hz;
    YmRunToTick(ym, (end - 1) / TickUnits(ym));
    YmSynthRead(ym.synth, out, n);
    out += n;
    count -= n;
  }
}

}  // namespace sndh
