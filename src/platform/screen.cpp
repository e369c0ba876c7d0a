/*
 * Holds the one process-wide screen buffer and hands it out as a Canvas over its pixels. The
 * sprite calls here draw straight onto that canvas.
 */
#include "platform/screen.h"

#include "platform/sprites.h"

namespace {
ScreenBuffer g_screen;
}

void CreateScreenBuffer(int width, int height) {
  g_screen.width = width;
  g_screen.height = height;
  // assign sizes the buffer to width * height and zeroes every pixel, dropping the old contents.
  g_screen.pixels.assign(static_cast<std::size_t>(width) * height, 0);
}
void ReleaseScreenBuffer() { g_screen = ScreenBuffer{}; }
ScreenBuffer& TheScreen() { return g_screen; }
Canvas ScreenCanvas() {
  return Canvas{g_screen.pixels.data(), g_screen.width, g_screen.height, g_screen.width};
}
void ClearScreen(Colour colour) { g_screen.pixels.assign(g_screen.pixels.size(), colour); }
void DisplaySpriteOnScreen(int number, int x, int y) { DisplaySprite(ScreenCanvas(), number, x, y); }
void DisplaySpriteOnScreenTinted(int number, int x, int y, int intensity, Colour colour) {
  DisplaySpriteTinted(ScreenCanvas(), number, x, y, intensity, colour);
}
