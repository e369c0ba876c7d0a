#pragma once
#include "pixels/canvas.h"

// The launcher window: shaped, topmost and draggable, showing one image.

// Opens the window at the image's size, cut to the image's outline (every
// magenta pixel is left out), in the middle of the screen. It shows the image
// under that number as it is whenever the window is painted.
void OpenLauncherWindow(int image);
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
