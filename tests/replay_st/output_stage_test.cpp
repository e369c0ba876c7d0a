// The output stage: the look-ahead limiter keeps every frame below full scale with a
// gain that ramps instead of jumping, leaves sound that fits alone, and recovers; the
// loud test tune (all three channels at level 15 in phase) plays at the expected
// loudness without a single clipped sample; the machine's output circuit answers tones
// as its corners say and, on our tunes, leaves little below 20 Hz and nothing clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "sndh_output.h"
#include "sndh_player.h"
#include "fft.h"
#include "test_tune.h"

namespace sndh {

namespace {

struct StageRun {
  std::vector<float> stereo;
  std::vector<float> gains;  // the limiter's gain after each frame
};

// `extra`, when not empty, is a second source's stereo frames.
StageRun Process(const std::vector<float>& chip, uint32_t rate = 44100,
                 const std::vector<float>& extra = {}) {
  SndhOutput stage;
  SndhOutputInit(stage, rate);
  StageRun run;
  run.stereo.resize(2 * chip.size());
  for (size_t i = 0; i < chip.size(); ++i) {
    SndhOutputProcess(stage, &chip[i], extra.empty() ? nullptr : &extra[2 * i], &run.stereo[2 * i],
                      1);
    run.gains.push_back(stage.gain);
  }
  return run;
}

float Peak(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Silence, then a jump to `level` held (chip output beyond 1 stands for extra sources
// piling up), with a quiet 1 kHz tone on top all along.
std::vector<float> JumpOutOfSilence(float level, uint32_t rate, size_t jump_at, size_t length) {
  std::vector<float> chip(length);
  for (size_t i = 0; i < length; ++i)
    chip[i] = (i >= jump_at ? level : 0.0f) +
              0.05f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / rate));
  return chip;
}

TEST(OutputStage, LimiterHoldsTheCeilingWithARampedGain) {
  const struct {
    float level;
    uint32_t rate;
  } cases[] = {{1.0f, 44100}, {1.0f, 8000}, {2.5f, 48000}, {4.0f, 192000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.rate << " Hz");
    const StageRun run = Process(JumpOutOfSilence(c.level, c.rate, c.rate / 10, c.rate), c.rate);
    const float peak = Peak(run.stereo);
    EXPECT_LE(peak, kSndhCeiling + 1e-6f);
    EXPECT_GT(peak, 0.9f * kSndhCeiling) << "reduced more than the peak needs";
    // The gain falls along a ramp over the look-ahead: no frame-to-frame step larger
    // than the whole reduction spread over it.
    const float lowest = *std::min_element(run.gains.begin(), run.gains.end());
    const double look_ahead = std::max(1.0, std::round(kSndhLookAheadSeconds * c.rate));
    double steepest = 0;
    for (size_t i = 1; i < run.gains.size(); ++i)
      steepest = std::max(steepest, double(run.gains[i - 1]) - run.gains[i]);
    EXPECT_LT(lowest, 0.95f);
    EXPECT_LE(steepest, (1.0 - lowest) / look_ahead * 1.01 + 1e-6);
    // Once the DC filter has taken the jump out, the gain comes back.
    EXPECT_GT(run.gains.back(), 0.99f);
  }
}

TEST(OutputStage, SoundThatFitsPassesUntouchedAndLeftEqualsRight) {
  std::vector<float> chip(44100);
  for (size_t i = 0; i < chip.size(); ++i)
    chip[i] = 0.5f + 0.4f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / 44100));
  const StageRun run = Process(chip);
  for (float g : run.gains) ASSERT_EQ(g, 1.0f);
  for (size_t i = 0; i < chip.size(); ++i) ASSERT_EQ(run.stereo[2 * i], run.stereo[2 * i + 1]);
  // The DC part is gone and the swing is the tone's times the gain.
  const std::vector<float> tail(run.stereo.end() - 2 * 4410, run.stereo.end());
  EXPECT_NEAR(Peak(tail), 0.4f * kSndhGain, 0.02f);
}

TEST(OutputStage, ExtraStereoSourceIsMixedAndLimitedWithTheChip) {
  // A loud chip square plus a second source, louder on the left: together they pass
  // full scale; the limiter holds both sides, linked, so the image does not shift.
  const size_t n = 44100;
  std::vector<float> chip(n), extra(2 * n);
  for (size_t i = 0; i < n; ++i) {
    chip[i] = (i / 50) % 2 ? 1.0f : 0.0f;
    extra[2 * i] = 0.6f * float(std::sin(2 * std::numbers::pi * 300.0 * double(i) / 44100));
    extra[2 * i + 1] = 0.2f * extra[2 * i];
  }
  const StageRun with = Process(chip, 44100, extra), without = Process(chip);
  EXPECT_LE(Peak(with.stereo), kSndhCeiling + 1e-6f);
  EXPECT_LT(*std::min_element(with.gains.begin(), with.gains.end()), 0.9f);
  double left = 0, right = 0;
  for (size_t i = n / 2; i < n; ++i) {
    left += std::fabs(with.stereo[2 * i] -
                      with.gains[i] * without.stereo[2 * i] / std::max(without.gains[i], 1e-6f));
    right += std::fabs(with.stereo[2 * i + 1] - with.gains[i] * without.stereo[2 * i + 1] /
                                                    std::max(without.gains[i], 1e-6f));
  }
  // What the extra source added shows on each side in its own proportion.
  EXPECT_NEAR(right / left, 0.2, 0.05);
}

TEST(OutputStage, LoudTuneNeverClipsAndKeepsItsLoudness) {
  // The stage used to multiply by 1.5 and clamp: the loud tune's square of full chip
  // output (subtune 1) swung +-0.75 once settled. The raw mix may now be at most 3.5 dB
  // quieter than that. Through the machine's circuit the square's edges overshoot (its
  // high-pass tilts the flat tops), and the limiter holds them. The sawtooth (subtune 2)
  // jumps by full chip output every cycle.
  const double old_rms = 0.75, floor_rms = old_rms * std::pow(10.0, -3.5 / 20);
  const auto tune = LoadTune("loud");
  ASSERT_FALSE(tune.empty());
  for (bool raw : {true, false}) {
    for (int subtune : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "subtune " << subtune << (raw ? ", raw" : ", circuit"));
      auto p = std::make_unique<SndhPlayer>();
      p->raw_output = raw;
      ASSERT_EQ(SndhStart(*p, tune.data(), tune.size(), subtune), SndhStatus::Playing);
      std::vector<float> stereo(2 * 5 * 44100);
      SndhRenderStereo(*p, stereo.data(), stereo.size() / 2);
      EXPECT_EQ(p->status, SndhStatus::Playing);
      EXPECT_LT(Peak(stereo), 1.0f);
      EXPECT_EQ(std::count_if(stereo.begin(), stereo.end(),
                              [](float v) { return std::fabs(v) >= 0.999f; }),
                0);
      if (subtune == 2) {
        EXPECT_EQ(YmRead(p->st.ym, 13), 8);  // the sawtooth is running
      }
      double sum = 0;
      const size_t from = stereo.size() / 2;  // the last 2.5 s, the filters settled
      for (size_t i = from; i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
      const double rms = std::sqrt(sum / double(stereo.size() - from));
      if (subtune == 1 && raw) {
        EXPECT_GT(rms, floor_rms);
      }
      std::printf("loud tune %d, %s: peak %.3f, rms %.3f (the old stage's %.2f)\n", subtune,
                  raw ? "raw mix" : "machine's circuit", Peak(stereo), rms, old_rms);
    }
  }
}

// A tune's bytes: our test tunes by name, the program's tunes by their file in assets/.
std::vector<uint8_t> LoadAnyTune(const std::string& name) {
  if (name.find('.') == std::string::npos) return LoadTune(name);
  std::ifstream in(std::filesystem::path(DEMO_ASSET_BUILT_DIR) / name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// `seconds` of a sub-tune as the player gives it (left and right averaged).
std::vector<float> RenderTune(const std::vector<uint8_t>& tune, int subtune, SndhMachine machine,
                              bool raw, double seconds, size_t* clipped) {
  auto p = std::make_unique<SndhPlayer>();
  p->machine = machine;
  p->raw_output = raw;
  EXPECT_EQ(SndhStart(*p, tune.data(), tune.size(), subtune), SndhStatus::Playing);
  std::vector<float> stereo(2 * size_t(seconds * 44100));
  SndhRenderStereo(*p, stereo.data(), stereo.size() / 2);
  *clipped = size_t(
      std::count_if(stereo.begin(), stereo.end(), [](float v) { return std::fabs(v) >= 1.0f; }));
  std::vector<float> mono(stereo.size() / 2);
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return mono;
}

// The power spectrum of `s` under a Hann window, zero-padded to a power of two, and the
// width of one bin in Hz.
std::vector<double> PowerSpectrum(const std::vector<float>& s, double* bin_hz) {
  size_t n = 1;
  while (n < s.size()) n <<= 1;
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < s.size(); ++i)
    x[i] = s[i] * 0.5 * (1 - std::cos(2 * std::numbers::pi * double(i) / double(s.size())));
  Fft(x);
  std::vector<double> power(n / 2);
  for (size_t k = 0; k < n / 2; ++k) power[k] = std::norm(x[k]);
  *bin_hz = 44100.0 / double(n);
  return power;
}

// The circuit's response at `hz` (its power gain) at an output `rate`, from its corners;
// for kNone the DC filter's.
double CircuitPower(StAudioCircuit circuit, double hz, double rate = 44100) {
  if (circuit == StAudioCircuit::kNone) return 1 / (1 + std::pow(kSndhDcCutoffHz / hz, 2));
  const StAudioCorners c = StAudioCornersOf(circuit);
  double gain = 1;
  for (double corner : c.high_pass_hz)
    if (corner > 0) gain /= 1 + std::pow(corner / hz, 2);
  if (c.low_pass_hz > 0 && c.low_pass_hz < 0.45 * rate) gain /= 1 + std::pow(hz / c.low_pass_hz, 2);
  return gain;
}

// Steady tones through each machine's circuit at several output rates: the stage's gain
// times the circuit's response, within 0.3 dB (the bilinear sections against the analog
// ones). Below 19.3 kHz of output rate the ST's low-pass corner is past the band and left
// out.
TEST(OutputStage, CircuitAnswersTonesAsItsCornersSay) {
  for (StAudioCircuit circuit : {StAudioCircuit::kSt, StAudioCircuit::kSte}) {
    for (uint32_t rate : {8000u, 44100u, 48000u, 96000u}) {
      for (double hz : {30.0, 100.0, 1000.0, 3000.0}) {
        SCOPED_TRACE(testing::Message() << (circuit == StAudioCircuit::kSt ? "ST" : "STE") << ", "
                                        << rate << " Hz output, a " << hz << " Hz tone");
        SndhOutput stage;
        SndhOutputInit(stage, rate, circuit);
        const size_t n = rate * 2;
        std::vector<float> chip(n), stereo(2 * n);
        for (size_t i = 0; i < n; ++i)
          chip[i] = 0.5f + 0.2f * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
        SndhOutputProcess(stage, chip.data(), nullptr, stereo.data(), n);
        const std::vector<float> tail(stereo.end() - 2 * size_t(rate / 2), stereo.end());
        EXPECT_NEAR(20 * std::log10(Peak(tail) / (0.2 * kSndhGain)),
                    10 * std::log10(CircuitPower(circuit, hz, rate)), 0.3);
      }
    }
  }
}

// Our tunes on each machine: the machine's circuit leaves at most 2 % of the energy
// below 20 Hz; from 50 Hz to 10 kHz, in third-octave bands, the output stands to the raw
// chip mix as the circuit's response says, within 0.5 dB; nothing clips.
TEST(OutputStage, MachineCircuitOnOurTunes) {
  const struct {
    const char* tune;
    int subtune;
  } tunes[] = {{"demo_music.ice", 1},
               {"demo_music.ice", 2},
               {"demo_music.ice", 3},
               {"demo_music.ice", 4},
               {"demo_music.ice", 5},
               {"demo_music.ice", 6},
               {"demo_music.ice", 7},
               {"launcher_music.ice", 1},
               {"launcher_music.ice", 2},
               {"launcher_music.ice", 3},
               {"launcher_music.ice", 4},
               {"launcher_music.ice", 5},
               {"launcher_music.ice", 6},
               {"tone", 1},
               {"loud", 1},
               {"loud", 2},
               {"busy", 1},
               {"timerfx", 1},
               {"vbl50", 1},
               {"digidrum", 1},
               {"sid", 1},
               {"syncbuzz", 1},
               {"levels", 1}};
  constexpr double kSeconds = 20;
  for (SndhMachine machine : {SndhMachine::St, SndhMachine::Ste}) {
    const StAudioCircuit circuit =
        machine == SndhMachine::St ? StAudioCircuit::kSt : StAudioCircuit::kSte;
    for (const auto& t : tunes) {
      const std::string name = std::string(t.tune) + " " + std::to_string(t.subtune) +
                               (machine == SndhMachine::St ? " on the ST" : " on the STE");
      SCOPED_TRACE(name);
      const auto tune = LoadAnyTune(t.tune);
      ASSERT_FALSE(tune.empty());
      size_t clipped = 0, raw_clipped = 0;
      const auto out = RenderTune(tune, t.subtune, machine, false, kSeconds, &clipped);
      const auto raw = RenderTune(tune, t.subtune, machine, true, kSeconds, &raw_clipped);
      EXPECT_EQ(clipped, 0u);
      double bin_hz = 0;
      const auto out_power = PowerSpectrum(out, &bin_hz);
      const auto raw_power = PowerSpectrum(raw, &bin_hz);

      double below = 0, total = 0, raw_below = 0, raw_total = 0;
      for (size_t k = 0; k < out_power.size(); ++k) {
        total += out_power[k];
        raw_total += raw_power[k];
        if (double(k) * bin_hz < 20) {
          below += out_power[k];
          raw_below += raw_power[k];
        }
      }
      const double share = below / total, raw_share = raw_below / raw_total;
      EXPECT_LE(share, 0.02);

      // Third-octave bands from 50 Hz to 10 kHz, where the tune has sound: the measured
      // gain against the circuit's, weighted by the raw spectrum within the band.
      double worst_db = 0, worst_hz = 0;
      int bands = 0;
      for (double lo = 50; lo < 10000; lo *= std::cbrt(2.0)) {
        const double hi = std::min(lo * std::cbrt(2.0), 10000.0);
        double got = 0, had = 0, want = 0;
        for (size_t k = size_t(lo / bin_hz) + 1; double(k) * bin_hz < hi; ++k) {
          got += out_power[k];
          had += raw_power[k];
          want += raw_power[k] * CircuitPower(circuit, double(k) * bin_hz) /
                  CircuitPower(StAudioCircuit::kNone, double(k) * bin_hz);
        }
        if (had < 1e-5 * raw_total) continue;  // too little sound in the band to measure
        ++bands;
        const double db = 10 * std::log10(got / want);
        EXPECT_NEAR(db, 0.0, 0.5) << lo << " .. " << hi << " Hz";
        if (std::fabs(db) > std::fabs(worst_db)) {
          worst_db = db;
          worst_hz = lo;
        }
      }
      EXPECT_GT(bands, 3);
      std::printf(
          "%-30s below 20 Hz %5.2f %% (raw %5.2f %%), pass band within %+.2f dB (at %.0f Hz) "
          "over %d bands, %zu clipped\n",
          name.c_str(), 100 * share, 100 * raw_share, worst_db, worst_hz, bands, clipped);
    }
  }
}

}  // namespace

}  // namespace sndh
