// The band-limited output measured in the frequency domain: a steady square tone of
// each channel at 44.1 and 48 kHz (and, at 8, 96 and 192 kHz, as far as their pass
// band goes), its odd harmonics flat to 16 kHz and everything that is not a harmonic
// (what folds back from above Nyquist) at least 70 dB below the fundamental.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "../replay_st/fft.h"
#include "ym2149_test_util.h"

namespace sndh {

namespace {

constexpr size_t kSize = 1 << 16;
constexpr int kLobe = 4;  // bins either side of a peak inside the window's main lobe

// Power per bin of the samples under a 4-term Blackman-Harris window (side lobes 92 dB
// down), mean removed.
std::vector<double> PowerSpectrum(const std::vector<float>& s) {
  double mean = 0;
  for (float v : s) mean += v;
  mean /= double(s.size());
  std::vector<std::complex<double>> x(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = 2 * std::numbers::pi * double(i) / double(s.size());
    const double w =
        0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
    x[i] = (s[i] - mean) * w;
  }
  Fft(x);
  std::vector<double> power(s.size() / 2);
  for (size_t i = 0; i < power.size(); ++i) power[i] = std::norm(x[i]);
  return power;
}

// The power of a component at bin `centre`: its whole main lobe, so that where the
// frequency falls between bins does not matter.
double LobePower(const std::vector<double>& power, double centre) {
  const long c = std::lround(centre);
  double sum = 0;
  for (long i = c - kLobe; i <= c + kLobe; ++i)
    if (i >= 0 && i < long(power.size())) sum += power[size_t(i)];
  return sum;
}

struct Spectrum {
  double fundamental_db = 0;
  double worst_passband_db = 0;  // largest |harmonic k x k / fundamental| up to 16 kHz
  double worst_alias_db = -300;  // strongest component away from every harmonic
};

Spectrum Measure(uint32_t rate, int channel, uint16_t period) {
  Ym2149 ym = MakeChip(kYmClockAtariSt, rate);
  YmWrite(ym, 2 * channel, period & 0xFF);
  YmWrite(ym, 2 * channel + 1, period >> 8);
  YmWrite(ym, 7, uint8_t(0x3F & ~(1 << channel)));
  YmWrite(ym, 8 + channel, 15);
  std::vector<float> s(kSize);
  YmRender(ym, s.data(), 4096);  // settled
  YmRender(ym, s.data(), s.size());
  const auto power = PowerSpectrum(s);

  const double f0 = kYmClockAtariSt / (16.0 * period);
  const double bin = double(rate) / kSize;
  Spectrum out;
  const double p1 = LobePower(power, f0 / bin);
  out.fundamental_db = 10 * std::log10(p1);
  std::vector<bool> near_harmonic(power.size());
  for (int k = 1; k * f0 < rate / 2.0; ++k) {
    const long c = std::lround(k * f0 / bin);
    for (long i = c - 2 * kLobe; i <= c + 2 * kLobe; ++i)
      if (i >= 0 && i < long(power.size())) near_harmonic[size_t(i)] = true;
    if (k % 2 == 1 && k > 1 && k * f0 <= std::min(16000.0, 0.36 * rate)) {
      const double db = 10 * std::log10(LobePower(power, k * f0 / bin) * k * k / p1);
      if (std::fabs(db) > std::fabs(out.worst_passband_db)) out.worst_passband_db = db;
    }
  }
  for (size_t i = 2 * kLobe; i + kLobe < power.size(); ++i) {
    if (near_harmonic[i]) continue;
    out.worst_alias_db =
        std::max(out.worst_alias_db, 10 * std::log10(LobePower(power, double(i)) / p1));
  }
  return out;
}

TEST(Ym2149Spectrum, SquareTonesAreFlatToSixteenKilohertzWithoutAliases) {
  // Fundamentals from 49 Hz to 9.8 kHz: low ones put dozens of harmonics in the pass
  // band, high ones fold strong harmonics back from just above Nyquist.
  const uint16_t periods[] = {2560, 284, 125, 71, 38, 21, 13};
  for (uint32_t rate : {44100u, 48000u, 8000u, 96000u, 192000u}) {
    for (uint16_t period : periods) {
      for (int channel = 0; channel < 3; ++channel) {
        if (channel > 0 && (period != 71 || rate > 48000)) continue;    // every channel once
        if (kYmClockAtariSt / (16.0 * period) > 0.36 * rate) continue;  // beyond the band
        const Spectrum s = Measure(rate, channel, period);
        SCOPED_TRACE(testing::Message()
                     << rate << " Hz, channel " << channel << ", period " << period);
        EXPECT_LE(std::fabs(s.worst_passband_db), 0.5);
        EXPECT_LE(s.worst_alias_db, -70.0);
        std::printf("%u Hz, period %4u: pass band %+.3f dB, worst alias %.1f dB\n", rate, period,
                    s.worst_passband_db, s.worst_alias_db);
      }
    }
  }
}

}  // namespace

}  // namespace sndh
