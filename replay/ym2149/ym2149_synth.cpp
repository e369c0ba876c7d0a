#include "ym2149_synth.h"

#include <array>
#include <cmath>
#include <numbers>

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

// Row p holds the impulse for a jump p / kPhases of a sample after a sample's start,
// sampled at the kYmSynthTaps samples from there on; each row sums to exactly 1 (in
// double), so the running sum lands on the new level.
Table MakeTable() {
  Table table{};
  const double half = kYmSynthTaps / 2.0;
  const double centre = (kYmSynthTaps - 1) / 2.0;  // see kYmSynthLatency
  const double i0_beta = BesselI0(kKaiserBeta);
  for (int p = 0; p <= kPhases; ++p) {
    double row[kYmSynthTaps], total = 0;
    for (int j = 0; j < kYmSynthTaps; ++j) {
      const double x = j - centre - double(p) / kPhases;
      const double r = x / half;
      const double window = r * r < 1 ? BesselI0(kKaiserBeta * std::sqrt(1 - r * r)) / i0_beta : 0;
      const double arg = 2 * kCutoff * x * std::numbers::pi;
      const double sinc = x == 0 ? 1 : std::sin(arg) / arg;
      row[j] = 2 * kCutoff * sinc * window;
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
