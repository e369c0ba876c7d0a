// The output stage: the look-ahead limiter keeps every frame below full scale with a
// gain that ramps instead of jumping, leaves sound that fits alone, and recovers; the
// loud test tune (all three channels at level 15 in phase) plays at the expected
// loudness without a single clipped sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "sndh_output.h"
#include "sndh_player.h"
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
  // output (subtune 1) swung +-0.75 once settled. Now it may be at most 3.5 dB quieter
  // than that. The sawtooth (subtune 2) jumps by full chip output every cycle.
  const double old_rms = 0.75, floor_rms = old_rms * std::pow(10.0, -3.5 / 20);
  const auto tune = LoadTune("loud");
  ASSERT_FALSE(tune.empty());
  for (int subtune : {1, 2}) {
    SCOPED_TRACE(subtune);
    auto p = std::make_unique<SndhPlayer>();
    ASSERT_EQ(SndhStart(*p, tune.data(), tune.size(), subtune), SndhStatus::Playing);
    std::vector<float> stereo(2 * 5 * 44100);
    SndhRenderStereo(*p, stereo.data(), stereo.size() / 2);
    EXPECT_EQ(p->status, SndhStatus::Playing);
    EXPECT_LT(Peak(stereo), 1.0f);
    EXPECT_EQ(
        std::count_if(stereo.begin(), stereo.end(), [](float v) { return std::fabs(v) >= 0.999f; }),
        0);
    if (subtune == 2) {
      EXPECT_EQ(YmRead(p->st.ym, 13), 8);  // the sawtooth is running
    }
    double sum = 0;
    const size_t from = stereo.size() / 2;  // the last 2.5 s, the DC filter settled
    for (size_t i = from; i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
    const double rms = std::sqrt(sum / double(stereo.size() - from));
    if (subtune == 1) {
      EXPECT_GT(rms, floor_rms);
    }
    std::printf("loud tune %d: peak %.3f, rms %.3f (the old stage's %.2f)\n", subtune, Peak(stereo),
                rms, old_rms);
  }
}

}  // namespace

}  // namespace sndh
