#pragma once
#include <vector>

#include "platform/canvas.h"

struct RunRect {
  int left, top, right, bottom;
};

// The run scan of the window region: one rectangle for every maximal
// horizontal run of pixels equal to key, rows top to bottom, runs left to right.
std::vector<RunRect> ScanKeyRuns(Canvas picture, Colour key);

// Window 0: the shaped, topmost launcher window showing image 0.
void OpenLauncherWindow();
void DragLauncherWindow();
void CloseLauncherWindow();
