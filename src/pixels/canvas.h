#pragma once
#include "pixels/colour.h"

// A view onto pixels owned elsewhere: an image, a sprite being drawn, the
// screen's back buffer. stride counts pixels, not bytes. A default canvas has
// no pixels; drawing onto it does nothing.
struct Canvas {
  Colour* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  bool Valid() const { return pixels != nullptr && width > 0 && height > 0; }
  Colour* Row(int y) const { return pixels + static_cast<long>(y) * stride; }
  Colour& At(int x, int y) const { return Row(y)[x]; }
};

// The part of a w x h rectangle placed at (x, y) that lies on a canvas of
// cw x ch, with the matching offset into the source. Empty when w or h is 0.
struct ClipResult {
  int dstX, dstY;  // top-left on the canvas
  int srcX, srcY;  // top-left in the source
  int width, height;
  bool Empty() const { return width <= 0 || height <= 0; }
};
ClipResult ClipRect(int cw, int ch, int x, int y, int w, int h);

// The rectangle (x, y, w, h) of a canvas as a canvas onto the same pixels; an
// invalid canvas unless the rectangle is non-empty and lies wholly inside.
Canvas SubCanvas(Canvas canvas, int x, int y, int w, int h);

// Fills a rectangle, clipped to the canvas; a width or height of 0 or less draws nothing.
void FillRect(Canvas target, int x, int y, int w, int h, Colour colour);
// Copies a whole canvas opaque onto another at (x, y), clipped.
void DrawCanvas(Canvas target, Canvas source, int x, int y);
