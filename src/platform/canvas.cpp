/*
 * Clips rectangles against a canvas, then fills or copies pixels through the clipped result.
 * ClipRect turns a requested rectangle into a destination origin, a matching offset into the
 * source and a size that fits, or all zeros when nothing is left. FillRect and DrawCanvas both
 * walk its rows.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

ClipResult ClipRect(int cw, int ch, int x, int y, int w, int h) {
  // 64-bit edges so that positions near the int limits cannot overflow.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, cw);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, ch);
  // Example: a canvas 100 wide with x = -10 and w = 30 gives left 0 and right 20, so dstX 0, srcX
  // 10 and width 20.
  if (w <= 0 || h <= 0 || right <= left || bottom <= top) return ClipResult{0, 0, 0, 0, 0, 0};
  return ClipResult{static_cast<int>(left),        static_cast<int>(top),
                    static_cast<int>(left - x),    static_cast<int>(top - y),
                    static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

void FillRect(Canvas target, int x, int y, int w, int h, Colour colour) {
  if (!target.Valid()) return;
  const ClipResult c = ClipRect(target.width, target.height, x, y, w, h);
  for (int row = 0; row < c.height; ++row) {
    Colour* out = target.Row(c.dstY + row) + c.dstX;
    std::fill(out, out + c.width, colour);
  }
}

void DrawCanvas(Canvas target, Canvas source, int x, int y) {
  if (!target.Valid() || !source.Valid()) return;
  const ClipResult c = ClipRect(target.width, target.height, x, y, source.width, source.height);
  if (c.Empty()) return;
  // A canvas drawn onto itself lower down must copy its rows bottom first.
  const bool bottomUp = target.pixels == source.pixels && c.dstY > c.srcY;
  for (int i = 0; i < c.height; ++i) {
    // When one canvas is copied onto itself, the order of the rows keeps them from overwriting
    // each other, and memmove handles any overlap inside a single row.
    const int row = bottomUp ? c.height - 1 - i : i;
    std::memmove(target.Row(c.dstY + row) + c.dstX, source.Row(c.srcY + row) + c.srcX,
                 static_cast<std::size_t>(c.width) * sizeof(Colour));
  }
}
