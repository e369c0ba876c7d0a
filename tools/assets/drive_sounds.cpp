#include "drive_sounds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRate = kDriveSoundRate;
constexpr double kTwoPi = 6.283185307179586;

// A small fixed-seed generator, so that every run gives the same bytes.
struct Noise {
  std::uint32_t state;
  double Next() {  // -1 to 1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// A short knock: a damped ring of two partials over a burst of noise.
double Knock(double t, double ring, Noise& noise) {
  if (t < 0) return 0;
  const double body = std::exp(-t / 0.0016) * std::sin(kTwoPi * ring * t);
  const double wood = 0.5 * std::exp(-t / 0.0035) * std::sin(kTwoPi * ring * 0.37 * t);
  const double hiss = std::exp(-t / 0.0004) * noise.Next();
  return body + wood + 0.8 * hiss;
}

std::vector<std::uint8_t> ToBytes(const std::vector<double>& signal) {
  std::vector<std::uint8_t> out(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) {
    const long v = std::lround(128.0 + 127.0 * std::clamp(signal[i], -1.0, 1.0));
    out[i] = static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> SynthesiseDriveSound() {
  const int n = 12034;
  std::vector<double> s(n);
  Noise noise{0x1990u};
  Noise knockNoise{0xD15Cu};
  double hum = 0, rumble = 0;
  // The head steps every 6 ms from 60 ms to 200 ms: a seek across the tracks.
  const double firstStep = 0.060, stepGap = 0.006, lastStep = 0.200;
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    // The spindle motor: a low whir whose pitch rises as it spins up, with a
    // slow wobble from the disk's own turning, and filtered air noise.
    const double pitch = 95.0 + 25.0 * (1.0 - std::exp(-t / 0.08));
    hum += kTwoPi * pitch / kRate;
    const double wobble = 1.0 + 0.25 * std::sin(kTwoPi * 5.0 * t);
    const double motor =
        0.16 * std::sin(hum) + 0.09 * std::sin(2 * hum + 0.7) + 0.05 * std::sin(3 * hum + 1.9);
    rumble += 0.08 * (noise.Next() - rumble);
    double v = wobble * motor + 0.22 * rumble;
    // Head steps: each a knock whose pitch drifts a little as the head travels.
    for (double step = firstStep; step <= lastStep + 1e-9; step += stepGap) {
      const double dt = t - step;
      if (dt >= 0 && dt < 0.006)
        v += 0.42 * Knock(dt, 1700.0 + 900.0 * (step - firstStep), knockNoise);
    }
    // Fade in and out so that the sound starts and ends at rest.
    const double fade = std::min({1.0, t / 0.012, (n - 1 - i) / (kRate * 0.020)});
    s[i] = v * fade;
  }
  return ToBytes(s);
}

std::vector<std::uint8_t> SynthesiseStepClick() {
  const int n = 1887;
  std::vector<double> s(n);
  Noise noise{0xC11Cu};
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    // The strike, a smaller rebound as the head settles, and a dull thump of the frame.
    double v = 0.85 * Knock(t, 3100.0, noise) + 0.35 * Knock(t - 0.0105, 2600.0, noise);
    v += 0.30 * std::exp(-t / 0.006) * std::sin(kTwoPi * 180.0 * t);
    const double fade = std::min(1.0, (n - 1 - i) / (kRate * 0.004));
    s[i] = v * fade;
  }
  return ToBytes(s);
}
