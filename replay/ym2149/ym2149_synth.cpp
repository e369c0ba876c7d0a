#include "ym2149_synth.h"

#include <array>
#include <cmath>
#include <numbers>

namespace sndh {

namespace {

constexpr int kPhases = 256;          // impulse positions per sample, interpolated
constexpr double kCutoff = 0.4314;    // half-amplitude point, in output rates
constexpr double kKaiserBeta = 8.96;  // about 90 dB of stop-band attenuation
constexpr int kRingMask = kYmSynthRing - 1;

using Table = std::array<std::array<float, kYmSynthTaps>, kPhases + 1>;

double BesselI0(double x) {
  double term = 1, sum = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The band-limited impulse: a Kaiser-windowed sinc, zero beyond kYmSynthTaps / 2 samples.
double Impulse(double x) {
  static const double i0_beta = BesselI0(kKaiserBeta);
  const double r = x / (kYmSynthTaps / 2.0);
  if (r * r >= 1) return 0;
  const double window = BesselI0(kKaiserBeta * std::sqrt(1 - r * r)) / i0_beta;
  const double arg = 2 * kCutoff * x * std::numbers::pi;
  return 2 * kCutoff * (x == 0 ? 1 : std::sin(arg) / arg) * window;
}

// The impulse's integral over one sample, [x - 1, x], by Simpson's rule.
double ImpulseOverSample(double x) {
  constexpr int kSteps = 16;
  double sum = Impulse(x - 1) + Impulse(x);
  for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * Impulse(x - 1 + double(i) / kSteps);
  return sum / (3.0 * kSteps);
}

// Row p holds, for a jump p / kPhases of a sample after a sample's start, how much the
// band-limited step rises during each of the kYmSynthTaps samples from there on: the
// differences of the step, not samples of the impulse, so that the running sum gives
// the band-limited step exactly (summing sampled impulses would tilt the pass band by
// up to 2 dB). Each row is scaled to sum to 1, so the output lands on the new level.
Table MakeTable() {
  Table table{};
  for (int p = 0; p <= kPhases; ++p) {
    double row[kYmSynthTaps], total = 0;
    for (int j = 0; j < kYmSynthTaps; ++j) {
      row[j] = ImpulseOverSample(j - kYmSynthLatency - double(p) / kPhases);
      total += row[j];
    }
    for (int j = 0; j < kYmSynthTaps; ++j) table[p][j] = float(row[j] / total);
  }
  return table;
}

const Table& Impulses() {
  static const Table table = MakeTable();
  return table;
}

}  // namespace

void YmSynthJump(YmSynth& synth, uint64_t sample, double fraction, float new_level) {
  const float delta = new_level - synth.level;
  synth.level = new_level;
  if (delta == 0) return;
  // Outside the span the ring holds, the jump moves to the nearest time it can take,
  // so that the output still settles on the new level.
  const uint64_t last = synth.next_sample + (kYmSynthRing - kYmSynthTaps);
  if (sample < synth.next_sample || sample > last) {
    sample = sample < synth.next_sample ? synth.next_sample : last;
    fraction = 0;
  }
  // Between two stored rows, the impulse is interpolated linearly.
  const double at = fraction * kPhases;
  const int row = int(at);
  const float mix = float(at - row);
  const auto& a = Impulses()[row];
  const auto& b = Impulses()[row + 1];
  const float wa = delta * (1 - mix), wb = delta * mix;
  const int start = int(sample & kRingMask);
  if (start + kYmSynthTaps <= kYmSynthRing) {
    float* d = synth.diff + start;
    for (int j = 0; j < kYmSynthTaps; ++j) d[j] += wa * a[j] + wb * b[j];
  } else {
    for (int j = 0; j < kYmSynthTaps; ++j)
      synth.diff[(start + j) & kRingMask] += wa * a[j] + wb * b[j];
  }
}

void YmSynthRead(YmSynth& synth, float* out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    float& d = synth.diff[(synth.next_sample + i) & kRingMask];
    synth.sum += d;
    d = 0;
    out[i] = float(synth.sum);
  }
  synth.next_sample += count;
}

}  // namespace sndh
