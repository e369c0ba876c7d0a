// The committed tunes through the replay's own SNDH runner, as the program will play
// them: the runner reads our tags, and every sub-tune renders sound in every second,
// moves all three channels' level meters and never clips.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "music_test_util.h"
#include "sndh_player.h"

using sndh::kYmDefaultSampleRate;
using sndh::SndhChannelLevel;
using sndh::SndhPlayer;
using sndh::SndhRender;
using sndh::SndhStart;
using sndh::SndhStatus;
using sndh::SndhStatusText;
using sndh::SndhStop;

namespace {

// The file name under the built folder, paired with the sub-tune count that the runner must read
// from its tags.
struct Blob {
  const char* name;
  int subtunes;
};

// Readable cases in test listings and CTest.
void PrintTo(const Blob& b, std::ostream* os) {
  *os << b.name << ", " << b.subtunes << " sub-tunes";
}

class ReplayRenderTest : public testing::TestWithParam<Blob> {};

TEST_P(ReplayRenderTest, EverySubtuneSoundsOnAllChannelsWithoutClipping) {
  const auto blob = ReadBytes(std::filesystem::path(DEMO_ASSET_BUILT_DIR) / GetParam().name);
  ASSERT_FALSE(blob.empty()) << GetParam().name;
  constexpr int kSeconds = 30;
  // Samples per 50 Hz frame. At a rate of 48000, for example, this would be 960 samples.
  constexpr size_t kPerFrame = kYmDefaultSampleRate / 50;
  for (int subtune = 1; subtune <= GetParam().subtunes; ++subtune) {
    SCOPED_TRACE("sub-tune " + std::to_string(subtune));
    // A fresh player for each sub-tune, so that no state carries over from the previous one.
    auto player = std::make_unique<SndhPlayer>();
    ASSERT_EQ(SndhStart(*player, blob.data(), blob.size(), subtune), SndhStatus::Playing);
    EXPECT_EQ(player->info.subtunes, GetParam().subtunes);
    EXPECT_EQ(player->info.composer, "Jingles");
    EXPECT_EQ(player->info.year, "1990");
    EXPECT_EQ(player->info.timer, 'C');
    EXPECT_EQ(player->info.rate_hz, 50);

    // One second of samples is filled frame by frame and then measured as a whole, and the buffer
    // is reused for each of the 30 seconds.
    std::vector<float> second(kYmDefaultSampleRate);
    int peak_level[3] = {};
    size_t clipped = 0;
    double quietest = 1.0;
    for (int s = 0; s < kSeconds; ++s) {
      // Rendering one frame at a time lets each channel's level meter be sampled once per frame.
      // Only the highest value seen for each channel is kept.
      for (size_t at = 0; at < second.size(); at += kPerFrame) {
        SndhRender(*player, &second[at], kPerFrame);
        for (int c = 0; c < 3; ++c) {
          peak_level[c] = std::max(peak_level[c], SndhChannelLevel(*player, c));
        }
      }
      double sum = 0;
      for (float v : second) {
        sum += double{v} * v;
        // Any sample with a magnitude of at least 0.999 counts as full scale.
        if (std::fabs(v) >= 0.999f) ++clipped;
      }
      // This is the RMS of the second. A second holding a steady 0.1 would give 0.1, and the
      // lowest such value over all seconds must stay above 0.02.
      quietest = std::min(quietest, std::sqrt(sum / second.size()));
    }
    EXPECT_EQ(player->status, SndhStatus::Playing) << SndhStatusText(player->status);
    EXPECT_GT(quietest, 0.02) << "a second of (near) silence";
    EXPECT_EQ(clipped, 0u) << "samples at full scale";
    for (int c = 0; c < 3; ++c) EXPECT_GE(peak_level[c], 8) << "channel " << c;
    SndhStop(*player);
  }
}

// Test names take the text before the first underscore, giving "launcher" and "demo".
INSTANTIATE_TEST_SUITE_P(Built, ReplayRenderTest,
                         testing::Values(Blob{"launcher_music.ice", 6}, Blob{"demo_music.ice", 7}),
                         [](const testing::TestParamInfo<Blob>& info) {
                           const std::string name = info.param.name;
                           return name.substr(0, name.find('_'));
                         });

}  // namespace
