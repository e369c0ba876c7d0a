#pragma once
#include <vector>

#include "pixels/canvas.h"

// The screen's 32-bit back buffer. Every drawing of a frame lands here in the
// order of the calls; the Windows layer only presents it.

struct ScreenBuffer {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;
};

void CreateScreenBuffer(int width, int height);
void ReleaseScreenBuffer();
ScreenBuffer& TheScreen();
Canvas ScreenCanvas();  // invalid canvas before CreateScreenBuffer
void ClearScreen(Colour colour);
// Shows a sprite on the screen's back buffer (see sprites.h).
void DisplaySpriteOnScreen(int number, int x, int y);
void DisplaySpriteOnScreenTinted(int number, int x, int y, int intensity, Colour colour);
