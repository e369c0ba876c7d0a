#pragma once

// Counts the demo's frames as a backend sees them, for its test hooks: a flip that
// the frame loop's Escape query follows is one demo frame (the opening flips too,
// but never asks for Escape).
struct DemoFrameCount {
  int frames = 0;
  bool flippedSinceQuery = false;
};

void DemoFrameFlipped(DemoFrameCount& count);
// True when this query counted a new demo frame (count.frames is its number, from 1).
bool DemoFrameKeyQueried(DemoFrameCount& count, int virtualKey);
