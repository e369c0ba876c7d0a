#pragma once
#include <vector>

#include "pixels/canvas.h"

struct RunRect {
  int left, top, right, bottom;
};

// The run scan behind a window shaped by a key colour: one rectangle for every
// maximal horizontal run of pixels equal to key, rows top to bottom, runs left to right.
std::vector<RunRect> ScanKeyRuns(Canvas picture, Colour key);
