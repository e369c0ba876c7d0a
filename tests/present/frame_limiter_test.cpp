#include "present/frame_limiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A counter at 1 MHz (one tick per microsecond) that moves on by pollStep at
// every read, and a sleep that moves it on by whole milliseconds.
struct FakeTime {
  std::int64_t now = 0;
  std::int64_t pollStep = 10;
  int reads = 0;
  std::vector<int> sleeps;
};

constexpr std::int64_t kFrequency = 1'000'000;
constexpr std::int64_t kTicksPerFrame = kFrequency / 60;  // 16666

FrameClock ClockOf(FakeTime& t) {
  FrameClock c;
  c.frequency = kFrequency;
  c.context = &t;
  c.counter = [](void* p) {
    auto& f = *static_cast<FakeTime*>(p);
    ++f.reads;
    const std::int64_t value = f.now;
    f.now += f.pollStep;
    return value;
  };
  c.sleepMs = [](void* p, int ms) {
    auto& f = *static_cast<FakeTime*>(p);
    f.sleeps.push_back(ms);
    f.now += ms * 1000;
  };
  return c;
}

TEST(FrameLimiter, SettingTheLimitComputesTicksAndTheFirstFrameDoesNotWait) {
  FrameLimiter limiter;
  FakeTime t;
  t.now = 5;  // a counter still below one frame's ticks must not make it wait
  SetFrameLimit(limiter, 60, kFrequency);
  EXPECT_EQ(limiter.ticksPerFrame, kTicksPerFrame);
  WaitForFrameEnd(limiter, ClockOf(t));
  EXPECT_TRUE(t.sleeps.empty());
  EXPECT_EQ(t.reads, 1);
  EXPECT_EQ(limiter.lastFrameEnd, 5);

  // Setting it again forgets the last frame: again no wait.
  t.now = 5 + 1000;
  SetFrameLimit(limiter, 60, kFrequency);
  WaitForFrameEnd(limiter, ClockOf(t));
  EXPECT_TRUE(t.sleeps.empty());
  EXPECT_EQ(limiter.lastFrameEnd, 1005);
}

// Time already spent in the frame when the wait begins, and the sleep it takes:
// the frame time is 1000 / 60 = 16 ms, and sleeping stops 2 ms before it ends.
struct SleepCase {
  std::int64_t spentTicks;
  int expectedSleepMs;  // -1: no sleep
};

// Readable case names in test listings and CTest.
void PrintTo(const SleepCase& c, std::ostream* os) {
  *os << "spent=" << c.spentTicks;
  if (c.expectedSleepMs < 0)
    *os << ",no_sleep";
  else
    *os << ",sleep=" << c.expectedSleepMs << "ms";
}

class FrameLimiterSleep : public ::testing::TestWithParam<SleepCase> {};

TEST_P(FrameLimiterSleep, SleepsOnlyWhileMoreThanTwoMillisecondsRemain) {
  const SleepCase c = GetParam();
  FrameLimiter limiter;
  SetFrameLimit(limiter, 60, kFrequency);
  limiter.lastFrameEnd = 1'000'000;
  FakeTime t;
  t.now = limiter.lastFrameEnd + c.spentTicks;
  WaitForFrameEnd(limiter, ClockOf(t));
  if (c.expectedSleepMs < 0) {
    EXPECT_TRUE(t.sleeps.empty());
  } else {
    ASSERT_EQ(t.sleeps.size(), 1u);
    EXPECT_EQ(t.sleeps[0], c.expectedSleepMs);
  }
  // However long it slept, the wait ends on the first reading strictly past one frame.
  const std::int64_t passed = limiter.lastFrameEnd - 1'000'000;
  EXPECT_GT(passed, kTicksPerFrame);
  if (c.spentTicks + t.pollStep <= kTicksPerFrame) {
    EXPECT_LE(passed, kTicksPerFrame + t.pollStep);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameLimiterSleep,
                         ::testing::Values(SleepCase{0, 14},       // 16 ms remain
                                           SleepCase{5'000, 9},    // 11 remain
                                           SleepCase{13'999, 1},   // 13 ms counted, 3 remain
                                           SleepCase{14'000, -1},  // exactly 2 remain
                                           SleepCase{15'500, -1},  // 1 remains
                                           SleepCase{16'666, -1},  // exactly one frame: still polls
                                           SleepCase{40'000, -1}));  // late: no wait at all

TEST(FrameLimiter, WaitsForStrictlyMoreThanOneFrameOfTicks) {
  FrameLimiter limiter;
  SetFrameLimit(limiter, 60, kFrequency);
  limiter.lastFrameEnd = 100;
  FakeTime t;
  t.pollStep = 1;
  t.now = 100 + kTicksPerFrame - 3;
  WaitForFrameEnd(limiter, ClockOf(t));
  EXPECT_EQ(limiter.lastFrameEnd, 100 + kTicksPerFrame + 1);
}

TEST(FrameLimiter, LostTimeIsNotCaughtUp) {
  FrameLimiter limiter;
  SetFrameLimit(limiter, 60, kFrequency);
  limiter.lastFrameEnd = 1'000;
  FakeTime t;
  t.now = 1'000 + 50'000;  // three frames late
  WaitForFrameEnd(limiter, ClockOf(t));
  // Returns at the next reading, without sleeping.
  EXPECT_EQ(limiter.lastFrameEnd, 51'010);
  EXPECT_EQ(t.reads, 2);
  EXPECT_TRUE(t.sleeps.empty());
  // The next frame is a whole frame from that late end, not from the missed schedule.
  t.now = 51'010 + 1'000;
  WaitForFrameEnd(limiter, ClockOf(t));
  EXPECT_EQ(t.sleeps, std::vector<int>{13});
  EXPECT_GT(limiter.lastFrameEnd - 51'010, kTicksPerFrame);
  EXPECT_LE(limiter.lastFrameEnd - 51'010, kTicksPerFrame + t.pollStep);
}

TEST(FrameLimiter, AppliesOnlyWhenTheDisplayDoesNotPaceTheFrames) {
  struct Case {
    int limit, refreshHz;
    bool synchronised, applies;
  };
  const Case cases[] = {
      {60, 60, true, false},  // a 60 Hz desktop: the retrace paces
      {60, 144, true, true},  // a faster desktop: the limit holds 60
      {60, 60, false, true},  // presentation not tied to a retrace
      {60, 0, true, true},    // refresh rate unknown
      {0, 60, false, false},  // no limit set (the full screen)
  };
  for (const Case& c : cases) {
    FrameLimiter limiter;
    SetFrameLimit(limiter, c.limit, kFrequency);
    EXPECT_EQ(FrameLimitApplies(limiter, c.refreshHz, c.synchronised), c.applies)
        << c.limit << " fps at " << c.refreshHz << " Hz, synchronised " << c.synchronised;
  }
}

TEST(FrameLimiter, NoLimitNeverWaits) {
  FrameLimiter limiter;
  SetFrameLimit(limiter, 0, kFrequency);
  limiter.lastFrameEnd = 1;
  FakeTime t;
  t.now = 2;
  WaitForFrameEnd(limiter, ClockOf(t));
  EXPECT_EQ(t.reads, 0);
  EXPECT_TRUE(t.sleeps.empty());
}

}  // namespace
