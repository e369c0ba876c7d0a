#include "platform/web/web_music_source.h"

#include <array>
#include <memory>
#include <vector>

#include "sndh_player.h"

namespace {

// One entry per rendered block: the levels once the block has played. A block
// is a few milliseconds, so 256 of them cover more than the output's lead.
constexpr int kLevelHistory = 256;

struct LevelsAt {
  double endFrame = 0;
  std::array<int, 3> levels{};
};

struct MusicState {
  std::unique_ptr<SndhPlayer> player;
  int volume = 100;
  double framesRendered = 0;
  std::array<LevelsAt, kLevelHistory> history{};
  int historyCount = 0;  // entries written, the newest at (historyCount - 1) % kLevelHistory
  std::vector<float> mono;
};

MusicState g_music;

}  // namespace

bool MusicStart(const std::uint8_t* data, std::size_t size, int track, int sampleRate) {
  MusicStop();
  g_music.player = std::make_unique<SndhPlayer>();
  const SndhStatus status =
      SndhStart(*g_music.player, data, size, track, static_cast<uint32_t>(sampleRate));
  if (status != SndhStatus::Playing) {
    g_music.player.reset();
    return false;
  }
  return true;
}

void MusicRender(float* stereo, int frames) {
  if (!g_music.player || frames <= 0) {
    for (int i = 0; i < frames * 2; ++i) stereo[i] = 0;
    return;
  }
  g_music.mono.resize(static_cast<std::size_t>(frames));
  SndhRender(*g_music.player, g_music.mono.data(), g_music.mono.size());
  const float gain = static_cast<float>(g_music.volume) / 100.0f;
  for (int i = 0; i < frames; ++i) stereo[2 * i] = stereo[2 * i + 1] = g_music.mono[i] * gain;
  g_music.framesRendered += frames;
  LevelsAt& entry = g_music.history[g_music.historyCount % kLevelHistory];
  entry.endFrame = g_music.framesRendered;
  for (int c = 0; c < 3; ++c)
    entry.levels[c] = SndhChannelLevel(*g_music.player, c) * g_music.volume / 100;
  ++g_music.historyCount;
}

void MusicSetVolume(int percent) {
  g_music.volume = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

int MusicLevel(int channel, double heardFrame) {
  if (!g_music.player || channel < 0 || channel > 2 || g_music.historyCount == 0) return 0;
  // The oldest block that ends after the frame heard now holds its level.
  const int kept = g_music.historyCount < kLevelHistory ? g_music.historyCount : kLevelHistory;
  int best = (g_music.historyCount - 1) % kLevelHistory;
  for (int back = 0; back < kept; ++back) {
    const int index = (g_music.historyCount - 1 - back) % kLevelHistory;
    if (g_music.history[index].endFrame < heardFrame) break;
    best = index;
  }
  return g_music.history[best].levels[channel];
}

void MusicStop() {
  if (g_music.player) SndhStop(*g_music.player);
  g_music.player.reset();
  g_music.framesRendered = 0;
  g_music.historyCount = 0;
}
