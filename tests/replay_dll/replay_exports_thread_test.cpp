// The replay library's exports as the program calls them, over a stand-in for the
// DirectSound stream: the sound thread renders while the program's thread plays,
// pauses, reads levels and stops. Built natively and run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "../replay_st/test_tune.h"
#include "replay_abi.h"
#include "stream_standin.h"

#if defined(__SANITIZE_ADDRESS__)
#define EXPORTS_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EXPORTS_TEST_LSAN 1
#endif
#endif
#ifdef EXPORTS_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

extern "C" {
int32_t playVRELMusicMem(const void* music, int32_t length, int32_t track);
int32_t stopVRELMusic();
int32_t pauseVRELMusic();
int32_t resumeVRELMusic();
int32_t setVRELVolume(int32_t value);
int32_t setQualityFilter(int32_t on);
int32_t getVRELChannelVU(int32_t channel);
int32_t getVRELMusicInfo(int32_t field);
}

namespace {

using namespace std::chrono_literals;

int32_t Play(const std::vector<uint8_t>& tune) {
  return playVRELMusicMem(tune.data(), int32_t(tune.size()), 1);
}

// Waits up to two seconds for `done`.
template <typename Done>
bool WaitFor(Done done) {
  for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(10ms);
  return done();
}

TEST(ReplayExportsThread, ControlsAndLevelsWhileTheStreamPlays) {
  const auto tune = LoadTune("levels");
  ASSERT_FALSE(tune.empty()) << "the levels test tune";
  std::atomic<bool> quit{false}, toggling{false};
  std::atomic<int> loud_reads{0};
  // The program's meters read the levels from a thread of their own, and may pause and
  // resume too, while the program's thread plays and stops tunes.
  std::thread meters([&] {
    for (int turn = 0; !quit.load(); ++turn) {
      for (int channel = 0; channel < 3; ++channel)
        if (getVRELChannelVU(channel) > 0) ++loud_reads;
      if (toggling.load() && turn % 5 == 4) {
        pauseVRELMusic();
        resumeVRELMusic();
      }
      std::this_thread::sleep_for(1ms);
    }
  });
  for (int round = 0; round < 4; ++round) {
    ASSERT_EQ(Play(tune), replay::kResultOk);
    EXPECT_EQ(getVRELMusicInfo(3), 1);
    setQualityFilter(round & 1);
    setVRELVolume(60 + round);
    EXPECT_TRUE(WaitFor([&] { return loud_reads.load() > 0; })) << "no level while playing";
    pauseVRELMusic();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(getVRELChannelVU(0), 0) << "a level while paused";
    resumeVRELMusic();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(stopVRELMusic(), replay::kResultOk);
    EXPECT_EQ(getVRELMusicInfo(3), 0);
    EXPECT_EQ(getVRELChannelVU(1), 0);
    EXPECT_EQ(StandInThreadsRunning(), 0);
    loud_reads = 0;
  }
  toggling = true;  // from now on the meters' thread also pauses and resumes
  for (int round = 0; round < 8; ++round) {
    ASSERT_EQ(Play(tune), replay::kResultOk);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(stopVRELMusic(), replay::kResultOk);
    EXPECT_EQ(StandInThreadsRunning(), 0);
  }
  quit = true;
  meters.join();
}

// A sound thread that does not end within the stop's bound keeps its own session and
// filter state; the next tune gets new ones, so the two threads share nothing while
// the old one finishes its last block.
TEST(ReplayExportsThread, AStuckSoundThreadKeepsItsOwnVoice) {
  const auto tune = LoadTune("tone");
  ASSERT_FALSE(tune.empty()) << "the tone test tune";
  setQualityFilter(1);
  {
#ifdef EXPORTS_TEST_LSAN
    // What the stuck thread keeps stays allocated for as long as the process lives.
    __lsan::ScopedDisabler kept_by_the_stuck_thread;
#endif
    ASSERT_EQ(Play(tune), replay::kResultOk);
    StandInHold(true);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(stopVRELMusic(), replay::kResultOk);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "the stop waits for a stuck thread";
  }
  EXPECT_EQ(StandInThreadsRunning(), 1);
  EXPECT_EQ(getVRELMusicInfo(3), 0);
  ASSERT_EQ(Play(tune), replay::kResultOk);
  StandInHold(false);  // both threads render, each on its own voice
  EXPECT_TRUE(WaitFor([] { return StandInThreadsRunning() == 1; })) << "the stuck thread lives on";
  EXPECT_EQ(getVRELMusicInfo(3), 1);
  EXPECT_TRUE(WaitFor([] { return getVRELChannelVU(0) > 0; })) << "the new tune is silent";
  EXPECT_EQ(stopVRELMusic(), replay::kResultOk);
  EXPECT_EQ(StandInThreadsRunning(), 0);
}

}  // namespace
