#include "replay_session.h"
#include "../replay_st/test_tune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace sndh {

namespace {

constexpr uint32_t kRate = 44100;
constexpr size_t k30Ms = kRate * 30 / 1000;

void Open(ReplaySession& session, const std::string& tune, int subtune, uint32_t rate = kRate) {
  const auto data = LoadTune(tune);
  ASSERT_FALSE(data.empty()) << tune;
  ASSERT_EQ(SessionOpen(session, data.data(), data.size(), subtune, rate), SndhStatus::Playing);
}

// Interleaved stereo frames.
std::vector<float> Render(ReplaySession& session, double seconds) {
  std::vector<float> out(2 * size_t(seconds * SessionSampleRate(session)));
  SessionRender(session, out.data(), out.size() / 2);
  return out;
}

// The largest magnitude of the left channel over frames [from, to).
float Peak(const std::vector<float>& s, size_t from, size_t to) {
  float peak = 0;
  for (size_t i = from; i < to && 2 * i < s.size(); ++i) peak = std::max(peak, std::abs(s[2 * i]));
  return peak;
}

// The first frame from which every later frame is silent; the size when none is.
size_t SilentFrom(const std::vector<float>& s) {
  size_t frames = s.size() / 2;
  while (frames > 0 && s[2 * frames - 2] == 0.0f && s[2 * frames - 1] == 0.0f) --frames;
  return frames;
}

TEST(ReplaySession, StereoFramesCarryTheTuneOnBothSides) {
  for (uint32_t rate : {22050u, 44100u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    ReplaySession session;
    Open(session, "tone", 1, rate);
    auto s = Render(session, 0.5);
    EXPECT_EQ(SessionFramesRendered(session), s.size() / 2);
    EXPECT_GT(Peak(s, rate / 4, rate / 2), 0.2f);
    for (size_t i = 0; i < s.size(); i += 2) ASSERT_EQ(s[i], s[i + 1]);
    // 881 Hz whatever the rate: count rising zero crossings in the second half.
    int crossings = 0;
    for (size_t i = rate / 4 + 1; i < rate / 2; ++i) crossings += s[2 * i - 2] < 0 && s[2 * i] >= 0;
    EXPECT_NEAR(crossings * 4.0, 8010613.0 / 4 / (16 * 142), 10.0);
  }
}

TEST(ReplaySession, VolumeScalesSoundAndLevels) {
  struct Case {
    int percent;
    float gain;
    int level;  // of a channel at 15
  };
  ReplaySession full;
  Open(full, "tone", 1);
  const auto reference = Render(full, 0.3);
  const float reference_peak = Peak(reference, kRate / 10, kRate * 3 / 10);
  ASSERT_GT(reference_peak, 0.2f);
  for (Case c : {Case{0, 0.0f, 0}, Case{50, 0.5f, 8}, Case{100, 1.0f, 15}, Case{-20, 0.0f, 0},
                 Case{250, 1.0f, 15}}) {
    SCOPED_TRACE(c.percent);
    ReplaySession session;
    Open(session, "tone", 1);
    SessionSetVolume(session, c.percent);
    auto s = Render(session, 0.3);
    EXPECT_NEAR(Peak(s, kRate / 10, kRate * 3 / 10), reference_peak * c.gain, 1e-4);
    EXPECT_EQ(SessionLevel(session, 0, kRate / 5), c.level);
    if (c.percent <= 0) {
      EXPECT_EQ(SilentFrom(s), 0u);
    }
  }
}

TEST(ReplaySession, FadeFallsLinearlyToSilenceAndTakesTheLevelsAlong) {
  ReplaySession session;
  Open(session, "tone", 1);
  Render(session, 0.2);
  const float before = Peak(Render(session, 0.1), 0, kRate / 10);
  const uint64_t start = SessionFramesRendered(session);
  SessionFadeOut(session, 1000);
  auto s = Render(session, 1.5);
  // Gain at a quarter, half and three quarters of the way (10 ms windows, two periods of
  // the tone each).
  for (double at : {0.25, 0.5, 0.75}) {
    SCOPED_TRACE(at);
    size_t frame = size_t(at * kRate);
    EXPECT_NEAR(Peak(s, frame, frame + kRate / 100) / before, 1.0 - at, 0.03);
    EXPECT_NEAR(SessionLevel(session, 0, start + frame), 15 * (1.0 - at), 1.0);
  }
  EXPECT_NEAR(double(SilentFrom(s)), double(kRate), kRate / 100.0);
  EXPECT_EQ(SessionLevel(session, 0, start + kRate * 5 / 4), 0);
  EXPECT_EQ(SessionStatus(session), SndhStatus::Playing);
}

TEST(ReplaySession, PauseAndResumeTakeEffectWithin30Ms) {
  ReplaySession session;
  Open(session, "tone", 1);
  Render(session, 0.5);
  SessionSetPaused(session, true);
  EXPECT_TRUE(SessionPaused(session));
  auto paused = Render(session, 0.5);
  EXPECT_LE(SilentFrom(paused), k30Ms);
  EXPECT_GT(SilentFrom(paused), 0u);  // ramped down, not cut
  const uint64_t resumed_at = SessionFramesRendered(session);
  EXPECT_EQ(SessionLevel(session, 0, resumed_at - 1), 0);

  SessionSetPaused(session, false);
  auto resumed = Render(session, 0.2);
  size_t first_sound = 0;
  while (first_sound < resumed.size() / 2 && resumed[2 * first_sound] == 0.0f) ++first_sound;
  EXPECT_LE(first_sound, k30Ms);
  EXPECT_GT(Peak(resumed, k30Ms, 2 * k30Ms), 0.2f);
  EXPECT_EQ(SessionLevel(session, 0, resumed_at + 2 * k30Ms), 15);
}

// The way every front-end drives it: a sound thread renders block after block while
// the program's thread pauses, resumes, sets the volume, fades, reads levels and
// finally asks the render to stop. The sound thread sees each pause (a silent block)
// and the stop (silence from then on); nothing else is shared.
TEST(ReplaySession, ControlsFromAnotherThreadWhileOneRenders) {
  ReplaySession session;
  Open(session, "tone", 1);
  std::atomic<bool> heard_silence{false}, stop_seen{false}, quit{false};
  std::atomic<int> blocks{0};
  std::thread sound([&] {
    std::vector<float> block(2 * 256);
    while (!quit.load()) {
      SessionRender(session, block.data(), 256);
      const bool silent = std::all_of(block.begin(), block.end(), [](float f) { return f == 0; });
      if (silent) heard_silence = true;
      if (stop_seen.load() && !silent) ADD_FAILURE() << "sound after the stop was seen";
      ++blocks;
    }
  });
  auto wait_blocks = [&](int n) {
    const int until = blocks.load() + n;
    while (blocks.load() < until) std::this_thread::yield();
  };
  for (int round = 0; round < 20; ++round) {
    SessionSetVolume(session, 30 + round);
    SessionSetPaused(session, true);
    wait_blocks(2 * int(k30Ms / 256) + 2);  // past the ramp: silent blocks
    (void)SessionLevel(session, round & 3, SessionFramesRendered(session));
    SessionSetPaused(session, false);
    wait_blocks(2);
  }
  EXPECT_TRUE(heard_silence.load());
  SessionFadeOut(session, 50);
  SessionRequestStop(session);
  wait_blocks(1);
  stop_seen = true;
  wait_blocks(3);
  quit = true;
  sound.join();
  SessionStop(session);
}

TEST(ReplaySession, TuneTimeStandsStillWhilePaused) {
  // The levels tune raises its level by one on each 50 Hz call: after a pause it goes on
  // from the step where it stopped.
  ReplaySession session;
  Open(session, "levels", 1);
  Render(session, 0.102);  // call 5 (level 5) came at 100 ms, call 6 is due at 120 ms
  SessionSetPaused(session, true);
  Render(session, 2.0);
  SessionSetPaused(session, false);
  Render(session, 0.006);  // past the 5 ms ramp back up
  EXPECT_EQ(SessionLevel(session, 0, SessionFramesRendered(session) - 1), 5);
}

TEST(ReplaySession, LevelsFollowThePlayedFrameNotTheRenderedOne) {
  // Render one second ahead, the way a sound device's buffer does, then ask about
  // frames in the middle of each 20 ms step of the levels tune.
  ReplaySession session;
  Open(session, "levels", 1);
  Render(session, 1.01);
  for (int step = 1; step < 50; ++step) {
    uint64_t frame = uint64_t((step * 0.02 + 0.01) * kRate);
    ASSERT_EQ(SessionLevel(session, 0, frame), step & 15) << "step " << step;
  }
  EXPECT_EQ(SessionLevel(session, 0, 0), 0);
  // Beyond what has been rendered: the newest level.
  EXPECT_EQ(SessionLevel(session, 0, 10 * kRate), 50 & 15);
  for (int channel : {-1, 1, 3}) EXPECT_EQ(SessionLevel(session, channel, kRate / 2), 0);
}

TEST(ReplaySession, ForgottenFramesGiveTheOldestKnownLevel) {
  ReplaySession session;
  Open(session, "levels", 1);
  Render(session, 3.0);
  // About 1.28 s is kept: frame 0 is gone, the oldest record is from around 1.7 s.
  int oldest = SessionLevel(session, 0, 0);
  int expected_step = int(1.72 / 0.02);
  EXPECT_NEAR(oldest, expected_step & 15, 1);
}

TEST(ReplaySession, BrokenOrMissingTunesAreRefusedAndSilent) {
  struct Case {
    std::string tune;
    int subtune;
    SndhStatus status;
  };
  auto not_sndh = LoadTune("tone");
  not_sndh[12] = 'X';
  for (Case c : {Case{"levels", 2, SndhStatus::Crashed}, Case{"faults", 1, SndhStatus::InitHung}}) {
    SCOPED_TRACE(c.tune);
    ReplaySession session;
    auto data = LoadTune(c.tune);
    EXPECT_EQ(SessionOpen(session, data.data(), data.size(), c.subtune, kRate), c.status);
    EXPECT_EQ(SessionStatus(session), c.status);
    EXPECT_EQ(SilentFrom(Render(session, 0.1)), 0u);
    EXPECT_EQ(SessionLevel(session, 0, 100), 0);
  }
  ReplaySession crashed;
  Open(crashed, "faults", 3);  // an illegal instruction in PLAY
  Render(crashed, 0.1);
  EXPECT_EQ(SessionStatus(crashed), SndhStatus::Crashed);
  EXPECT_EQ(SessionFault(crashed).vector, 4);
  EXPECT_STREQ(TuneFaultName(SessionFault(crashed).vector), "illegal instruction");
  auto levels = LoadTune("levels");
  EXPECT_EQ(SessionOpen(crashed, levels.data(), levels.size(), 2, kRate), SndhStatus::Crashed);
  EXPECT_EQ(SessionFault(crashed).vector, 4);
  EXPECT_EQ(SessionFault(crashed).pc, kStLoadAddress + 42);  // the ILLEGAL after the tags

  ReplaySession session;
  EXPECT_EQ(SessionFault(session).vector, 0);
  EXPECT_EQ(SessionOpen(session, not_sndh.data(), not_sndh.size(), 1, kRate), SndhStatus::NotSndh);
  EXPECT_EQ(SessionOpen(session, nullptr, 0, 1, kRate), SndhStatus::NotSndh);
  EXPECT_EQ(SilentFrom(Render(session, 0.05)), 0u);
  ReplaySession never_opened;
  EXPECT_EQ(SessionStatus(never_opened), SndhStatus::Stopped);
  EXPECT_EQ(SilentFrom(Render(never_opened, 0.05)), 0u);
  EXPECT_EQ(SessionLevel(never_opened, 0, 0), 0);
}

TEST(ReplaySession, StopSilencesAndReopenStartsAfresh) {
  ReplaySession session;
  Open(session, "tone", 3);
  EXPECT_EQ(SessionSubtune(session), 3);
  EXPECT_EQ(SessionInfo(session).title, "Tone");
  SessionFadeOut(session, 10);
  SessionSetPaused(session, true);
  Render(session, 0.2);
  SessionStop(session);
  EXPECT_EQ(SessionStatus(session), SndhStatus::Stopped);
  EXPECT_EQ(SilentFrom(Render(session, 0.05)), 0u);

  Open(session, "tone", 1);
  EXPECT_EQ(SessionFramesRendered(session), 0u);
  EXPECT_FALSE(SessionPaused(session));
  auto s = Render(session, 0.2);
  EXPECT_GT(Peak(s, kRate / 10, kRate / 5), 0.2f);  // neither the fade nor the pause remain
}

}  // namespace

}  // namespace sndh
