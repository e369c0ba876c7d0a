#include "platform/web/web_frame_step.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Steps over `seconds` of animation frames at `hz`, their stamps jittered by
// +-`jitterMs` in a fixed pattern, and counts the demo frames stepped.
int FramesStepped(double hz, double seconds, double jitterMs) {
  FrameStep step;
  int stepped = 0;
  const int frames = static_cast<int>(std::lround(hz * seconds));
  for (int i = 0; i < frames; ++i) {
    const double jitter = (i % 3 == 0 ? 1 : (i % 3 == 1 ? -1 : 0)) * jitterMs;
    if (FrameStepDue(step, 1000.0 + i * 1000.0 / hz + jitter)) ++stepped;
  }
  return stepped;
}

struct RateCase {
  double hz;
  int expected;  // frames stepped in 10 seconds
};

TEST(FrameStep, AdvancesSixtyFramesASecondOnAnyDisplayFastEnough) {
  const RateCase cases[] = {{60, 600},  {75, 600}, {120, 600}, {144, 600},
                            {240, 600}, {50, 500}, {30, 300}};
  for (const RateCase& c : cases) {
    for (const double jitter : {0.0, 0.5}) {
      const int stepped = FramesStepped(c.hz, 10.0, jitter);
      EXPECT_NEAR(stepped, c.expected, 1) << c.hz << " Hz, jitter " << jitter << " ms";
    }
  }
}

TEST(FrameStep, AFrameComesEveryOtherAnimationFrameAt120Hz) {
  FrameStep step;
  const double period = 1000.0 / 120.0;
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(FrameStepDue(step, i * period), i % 2 == 0) << "animation frame " << i;
}

TEST(FrameStep, TimeLostToAStallIsNotCaughtUp) {
  FrameStep step;
  const double period = 1000.0 / 60.0;
  EXPECT_TRUE(FrameStepDue(step, 0));
  EXPECT_TRUE(FrameStepDue(step, 500));  // half a second late: one frame, not thirty
  EXPECT_FALSE(FrameStepDue(step, 500 + period / 2));
  EXPECT_TRUE(FrameStepDue(step, 500 + period));
}

}  // namespace
