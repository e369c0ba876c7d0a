/*
 * Clips and copies pixels on Canvas views. ClipRect cuts a placed rectangle to the canvas bounds
 * and returns the matching source offset. FillRect and DrawCanvas draw row by row within that
 * result, stepping by each canvas's stride. SubCanvas hands out a narrower view onto the same
 * pixels. DrawCanvas copies the source aside first when the two views share memory.
 */
#include "pixels/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// Example: canvas 100x50 with x = -10, y = 40, w = 30, h = 20 gives left 0, top 40, right 20,
// bottom 50. That yields destination (0, 40), source (10, 0) and size 20x10.
ClipResult ClipRect(int cw, int ch, int x, int y, int w, int h) {
  // 64-bit edges so that positions near the int limits cannot overflow.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, cw);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, ch);
  if (w <= 0 || h <= 0 || right <= left || bottom <= top) return ClipResult{0, 0, 0, 0, 0, 0};
  return ClipResult{static_cast<int>(left),         static_cast<int>(top),
                    static_cast<int>(left - x),     static_cast<int>(top - y),
                    static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

Canvas SubCanvas(Canvas canvas, int x, int y, int w, int h) {
  // The test is written as x > width - w so that x + w cannot overflow.
  if (!canvas.Valid() || w <= 0 || h <= 0 || x < 0 || y < 0 || x > canvas.width - w ||
      y > canvas.height - h)
    return Canvas{};
  // The parent's stride is kept, so each row of the view skips the rest of the parent row.
  return Canvas{canvas.Row(y) + x, w, h, canvas.stride};
}

void FillRect(Canvas target, int x, int y, int w, int h, Colour colour) {
  if (!target.Valid()) return;
  const ClipResult c = ClipRect(target.width, target.height, x, y, w, h);
  for (int row = 0; row < c.height; ++row) {
    Colour* out = target.Row(c.dstY + row) + c.dstX;
    std::fill(out, out + c.width, colour);
  }
}

namespace {

// Compares the spans from each first pixel to one past each last pixel. Because these spans
// include stride gaps, interleaved views of one buffer count as overlapping even if they share no
// pixel.
bool Overlap(Canvas a, Canvas b) {
  const std::less<const Colour*> before;  // a total order even for unrelated buffers
  return before(a.pixels, b.Row(b.height - 1) + b.width) &&
         before(b.pixels, a.Row(a.height - 1) + a.width);
}

}  // namespace

void DrawCanvas(Canvas target, Canvas source, int x, int y) {
  if (!target.Valid() || !source.Valid()) return;
  const ClipResult c = ClipRect(target.width, target.height, x, y, source.width, source.height);
  if (c.Empty()) return;
  const std::size_t rowBytes = static_cast<std::size_t>(c.width) * sizeof(Colour);
  const Colour* from = source.Row(c.srcY) + c.srcX;
  std::ptrdiff_t fromStride = source.stride;
  // A canvas drawn onto itself (or onto part of itself) reads from a copy of the
  // drawn part, as a separate source would be.
  thread_local std::vector<Colour> copy;
  // The copy is thread_local and kept between calls, so repeated self-draws reuse its storage.
  // Rows are packed tightly, which is why the stride becomes c.width.
  if (Overlap(target, source)) {
    copy.resize(static_cast<std::size_t>(c.width) * c.height);
    for (int row = 0; row < c.height; ++row)
      std::memcpy(copy.data() + static_cast<std::size_t>(row) * c.width, from + row * fromStride,
                  rowBytes);
    from = copy.data();
    fromStride = c.width;
  }
  for (int row = 0; row < c.height; ++row)
    std::memcpy(target.Row(c.dstY + row) + c.dstX, from + row * fromStride, rowBytes);
}
