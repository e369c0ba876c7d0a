#pragma once
#include <vector>

#include "pixels/canvas.h"

struct RunRect {
  int left, top, right, bottom;
};

// The run scan of the window region: one rectangle for every maximal
// horizontal run of pixels equal to key, rows top to bottom, runs left to right.
std::vector<RunRect> ScanKeyRuns(Canvas picture, Colour key);

// Window 0: the shaped, topmost launcher window showing image 0.
void OpenLauncherWindow();
// Lets the window follow the mouse while the left button is held; returns at
// once when the button is up.
void DragLauncherWindow();
// Destroys the window; does nothing when it is not open.
void CloseLauncherWindow();

// A picture and where its top-left corner goes in the window's client area.
struct PlacedPicture {
  Canvas picture;
  int x, y;
};
// Draws pictures unscaled into the launcher window's client area, through one
// drawing context taken for the call. Meant for the level-meter thread; does
// nothing when the window is not open.
void DrawIntoLauncherWindow(const PlacedPicture* pictures, int count);
