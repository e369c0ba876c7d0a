#include "present/frame_limiter.h"

namespace {
// Sleeping stops this far ahead of the frame's end; the rest is polled, since a
// sleep may overshoot by about a millisecond.
constexpr std::int64_t kPollMarginMs = 2;
}  // namespace

void SetFrameLimit(FrameLimiter& limiter, int framesPerSecond, std::int64_t frequency) {
  limiter.framesPerSecond = framesPerSecond > 0 ? framesPerSecond : 0;
  limiter.ticksPerFrame = limiter.framesPerSecond > 0 ? frequency / limiter.framesPerSecond : 0;
  limiter.lastFrameEnd = 0;
}

bool FrameLimitApplies(const FrameLimiter& limiter, int refreshHz, bool presentationSynchronised) {
  if (limiter.framesPerSecond <= 0) return false;
  return limiter.framesPerSecond != refreshHz || !presentationSynchronised;
}

void WaitForFrameEnd(FrameLimiter& limiter, const FrameClock& clock) {
  if (limiter.framesPerSecond <= 0 || clock.frequency <= 0 || !clock.counter) return;
  const std::int64_t start = clock.counter(clock.context);
  if (limiter.lastFrameEnd == 0) {  // first frame after setting the limit
    limiter.lastFrameEnd = start;
    return;
  }
  const std::int64_t frameMs = 1000 / limiter.framesPerSecond;
  const std::int64_t elapsedMs = (start - limiter.lastFrameEnd) * 1000 / clock.frequency;
  const std::int64_t remainingMs = frameMs - elapsedMs;
  if (remainingMs > kPollMarginMs && clock.sleepMs)
    clock.sleepMs(clock.context, static_cast<int>(remainingMs - kPollMarginMs));
  std::int64_t now = clock.counter(clock.context);
  while (now - limiter.lastFrameEnd <= limiter.ticksPerFrame) now = clock.counter(clock.context);
  limiter.lastFrameEnd = now;
}
