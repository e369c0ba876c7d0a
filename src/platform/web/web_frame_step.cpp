#include "platform/web/web_frame_step.h"

bool FrameStepDue(FrameStep& step, double nowMs) {
  if (!step.started) {
    step.started = true;
    step.nextMs = nowMs + step.periodMs;
    return true;
  }
  if (nowMs + kFrameStepSlackMs < step.nextMs) return false;
  step.nextMs += step.periodMs;
  // More than a whole frame behind (a stall): start counting again from now.
  if (step.nextMs < nowMs) step.nextMs = nowMs + step.periodMs;
  return true;
}
