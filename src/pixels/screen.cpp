/*
 * Keeps one back buffer for the whole program and hands it out as a canvas whose stride equals its
 * width, so clearing and sprite display write straight into it. Creating it again refills it with
 * black, and an impossible size frees it instead.
 */
#include "pixels/screen.h"

#include <algorithm>
#include <cstdint>

#include "pixels/sprites.h"

namespace {
ScreenBuffer g_screen;
constexpr std::int64_t kMaxScreenPixels = 16384 * 16384;
}  // namespace

void CreateScreenBuffer(int width, int height) {
  // A size no display has leaves no buffer: drawing then goes nowhere.
  if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxScreenPixels) {
    ReleaseScreenBuffer();
    return;
  }
  g_screen.width = width;
  g_screen.height = height;
  g_screen.pixels.assign(static_cast<std::size_t>(width) * height, kBlack);
}
void ReleaseScreenBuffer() { g_screen = ScreenBuffer{}; }
ScreenBuffer& TheScreen() { return g_screen; }
Canvas ScreenCanvas() {
  return Canvas{g_screen.pixels.data(), g_screen.width, g_screen.height, g_screen.width};
}
void ClearScreen(Colour colour) {
  // The mask keeps the top byte of every screen pixel at 0.
  std::fill(g_screen.pixels.begin(), g_screen.pixels.end(), colour & 0xFFFFFF);
}
void DisplaySpriteOnScreen(int number, int x, int y) {
  DisplaySprite(ScreenCanvas(), number, x, y);
}
void DisplaySpriteOnScreenTinted(int number, int x, int y, int intensity, Colour colour) {
  DisplaySpriteTinted(ScreenCanvas(), number, x, y, intensity, colour);
}
