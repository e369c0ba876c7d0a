/*
 * A flip arms the count; only the next Escape query consumes it, adding one frame.
 */
#include "present/demo_frame_count.h"

#include "platform/system.h"

void DemoFrameFlipped(DemoFrameCount& count) { count.flippedSinceQuery = true; }

bool DemoFrameKeyQueried(DemoFrameCount& count, int virtualKey) {
  if (virtualKey != kKeyEscape || !count.flippedSinceQuery) return false;
  count.flippedSinceQuery = false;
  ++count.frames;
  return true;
}
