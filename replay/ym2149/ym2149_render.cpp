// The DAC table and the conversion from the chip's tick rate to the output rate.
#include "ym2149.h"

namespace {

// Normalised output of the 32 DAC steps (a published measurement of the YM2149).
constexpr float kDac[32] = {
    0.0f,      0.0f,      0.004654f, 0.007721f, 0.010956f, 0.013962f, 0.016999f, 0.020020f,
    0.024369f, 0.029694f, 0.035065f, 0.040391f, 0.048539f, 0.058335f, 0.068055f, 0.077775f,
    0.092515f, 0.111086f, 0.129747f, 0.148486f, 0.176669f, 0.211551f, 0.246387f, 0.281102f,
    0.333730f, 0.400427f, 0.467384f, 0.534432f, 0.635172f, 0.758007f, 0.879927f, 1.0f};

float MixedOutput(const Ym2149& ym) {
  return (kDac[YmChannelOutput(ym, 0)] + kDac[YmChannelOutput(ym, 1)] +
          kDac[YmChannelOutput(ym, 2)]) *
         (1.0f / 3.0f);
}

}  // namespace

float YmDac(int index) { return index >= 0 && index < 32 ? kDac[index] : 0.0f; }

void YmRender(Ym2149& ym, float* out, size_t count) {
  // Box filter: each sample is the time-weighted mean of the chip's output over its
  // span, which suppresses the aliasing of point sampling a 250 kHz signal.
  const uint64_t tick_units = uint64_t{8} * ym.sample_rate;
  const uint64_t sample_units = ym.clock_hz;
  if (ym.tick_left == 0 || ym.tick_left > tick_units) ym.tick_left = tick_units;
  for (size_t i = 0; i < count; ++i) {
    uint64_t remaining = sample_units;
    double sum = 0.0;
    while (remaining > 0) {
      const uint64_t take = remaining < ym.tick_left ? remaining : ym.tick_left;
      sum += static_cast<double>(take) * MixedOutput(ym);
      remaining -= take;
      ym.tick_left -= take;
      if (ym.tick_left == 0) {
        YmStep(ym);
        ym.tick_left = tick_units;
      }
    }
    out[i] = static_cast<float>(sum / static_cast<double>(sample_units));
  }
}
