#pragma once

// The demo's pace in the browser. Animation frames come at the display's own rate
// (60, 75, 120, 144 Hz ...); like the frame limiter, the demo steps a frame only
// once a 60th of a second has passed, so it advances 60 frames a second on any
// display, and time lost to a stall is not caught up.
struct FrameStep {
  double periodMs = 1000.0 / 60.0;
  double nextMs = 0;  // when the next frame is due
  bool started = false;
};

// Whether the animation frame stamped `nowMs` steps the demo. A frame up to
// kFrameStepSlackMs early counts as on time: stamps jitter around the period.
bool FrameStepDue(FrameStep& step, double nowMs);

constexpr double kFrameStepSlackMs = 2.0;
