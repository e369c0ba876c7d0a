#pragma once
#include <cstdint>

// Holds a frame loop to a number of frames per second on a tick counter
// (the performance counter on Windows). The clock is passed in so that a test
// can drive it with a fake counter and sleep.

struct FrameClock {
  std::int64_t frequency = 0;  // ticks per second
  std::int64_t (*counter)(void* context) = nullptr;
  void (*sleepMs)(void* context, int milliseconds) = nullptr;
  void* context = nullptr;
};

struct FrameLimiter {
  int framesPerSecond = 0;  // 0: no limit
  std::int64_t ticksPerFrame = 0;
  std::int64_t lastFrameEnd = 0;  // counter value that ended the last wait; 0 = none yet
};

// Sets the limit (0 = none); the first limited frame afterwards does not wait.
void SetFrameLimit(FrameLimiter& limiter, int framesPerSecond, std::int64_t frequency);

// Whether the flip should run the limiter: a limit is set, and the display
// does not already pace the frames at that rate (refresh 0 = unknown).
bool FrameLimitApplies(const FrameLimiter& limiter, int refreshHz, bool presentationSynchronised);

// Waits until strictly more than one frame's ticks have passed since the end of
// the previous wait. It sleeps first while more than 2 ms of the whole-millisecond
// frame time remain, then polls. Lost time is not caught up.
void WaitForFrameEnd(FrameLimiter& limiter, const FrameClock& clock);
