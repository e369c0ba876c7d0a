/*
 * Provides colour-keyed blits, mirroring and vertical gradients over numbered images found through
 * FindImage. BlitColorKeyed copies the image aside when its pixels overlap the target, then hands
 * over to BlitCanvasColorKeyed, which compares only the low 24 bits against the key.
 * FillVerticalGradient builds a sorted stop list from the colours and fills each row with the
 * colour interpolated at its fraction of the height.
 */
#include "pixels/drawing_helpers.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "pixels/images.h"

void BlitCanvasColorKeyed(Canvas target, Canvas source, int x, int y, Colour key) {
  if (!source.Valid() || !target.Valid()) return;
  const ClipResult c = ClipRect(target.width, target.height, x, y, source.width, source.height);
  if (c.Empty()) return;
  // Only the low 24 bits are compared, so a top byte in key or pixel makes no difference. A keyed
  // pixel leaves the target pixel as it was.
  const Colour k = key & 0xFFFFFF;
  for (int row = 0; row < c.height; ++row) {
    const Colour* in = source.Row(c.srcY + row) + c.srcX;
    Colour* out = target.Row(c.dstY + row) + c.dstX;
    for (int i = 0; i < c.width; ++i) {
      const Colour p = in[i];
      out[i] = (p & 0xFFFFFF) == k ? out[i] : p;
    }
  }
}

int BlitColorKeyed(Canvas target, int image, int x, int y, Colour key) {
  Image* source = FindImage(image);
  if (source == nullptr || !target.Valid()) return 0;
  Canvas from = source->View();
  // An image blitted onto itself reads from a copy, as a separate source would be.
  thread_local std::vector<Colour> copy;
  const Colour* targetEnd = target.Row(target.height - 1) + target.width;
  const Colour* sourceEnd = from.pixels + source->pixels.size();
  const std::less<const Colour*> before;  // a total order even for unrelated buffers
  // Overlap is judged on whole buffers, and when they touch, the whole image is copied into the
  // reused thread_local buffer.
  if (before(target.pixels, sourceEnd) && before(from.pixels, targetEnd)) {
    copy = source->pixels;
    from.pixels = copy.data();
  }
  BlitCanvasColorKeyed(target, from, x, y, key);
  return 0;
}

int MirrorImageHorizontally(int image) {
  Image* picture = FindImage(image);
  if (picture == nullptr) return 0;
  for (int y = 0; y < picture->height; ++y) {
    Colour* row = picture->pixels.data() + static_cast<std::size_t>(y) * picture->width;
    // Image rows are packed with stride equal to width, so each row reverses in place.
    std::reverse(row, row + picture->width);
  }
  return 0;
}

namespace {

struct GradientStop {
  float position;
  Colour colour;
};

// Keeps the stops sorted by position; a stop at a position already present
// replaces that stop's colour. Positions are held to 0..1.
void AddStop(std::vector<GradientStop>& stops, float position, Colour colour) {
  position = std::clamp(position, 0.0f, 1.0f);
  auto at = std::lower_bound(stops.begin(), stops.end(), position,
                             [](const GradientStop& s, float p) { return s.position < p; });
  if (at != stops.end() && at->position == position)
    at->colour = colour;
  else
    stops.insert(at, GradientStop{position, colour});
}

// One channel between two stops: computed in double precision, truncated toward zero.
int MixChannel(float t, int c0, int c1) {
  const double td = t;
  // Example: t = 0.5, c0 = 0, c1 = 255 gives 127.5, truncated to 127.
  return static_cast<int>(td * c1 + (1.0 - td) * c0);
}

Colour GradientColour(const std::vector<GradientStop>& stops, float p) {
  // The first stop beyond p, and the one before it.
  std::size_t next = 0;
  while (next < stops.size() && stops[next].position <= p) ++next;
  // A p at or past the last stop takes its colour; a p before the first stop takes the first
  // colour.
  if (next == stops.size()) return stops.back().colour;
  if (next == 0) return stops.front().colour;
  const GradientStop& a = stops[next - 1];
  const GradientStop& b = stops[next];
  const float t = (p - a.position) / (b.position - a.position);
  return Rgb(MixChannel(t, RedOf(a.colour), RedOf(b.colour)),
             MixChannel(t, GreenOf(a.colour), GreenOf(b.colour)),
             MixChannel(t, BlueOf(a.colour), BlueOf(b.colour)));
}

}  // namespace

int FillVerticalGradient(int image, int count, const Colour* colours) {
  Image* picture = FindImage(image);
  if (picture == nullptr || count < 1 || colours == nullptr) return 0;
  // Example with count 2, colours A and B: the stops become 0 (A), 0.0000001 (A), 0.5 (B) and
  // 0.999999 (B). A row at p = 0.25 then mixes A and B about halfway. With count 1 every stop is A
  // and the image is filled with A.
  const float step = 1.0f / static_cast<float>(count);
  std::vector<GradientStop> stops;
  AddStop(stops, 0.0000001f, colours[0]);
  for (int i = 0; i < count; ++i) AddStop(stops, static_cast<float>(i) * step, colours[i]);
  AddStop(stops, 0.999999f, colours[count - 1]);

  for (int y = 0; y < picture->height; ++y) {
    // p runs from 0 up to (height - 1) / height and never reaches 1.
    const float p = static_cast<float>(y) / static_cast<float>(picture->height);
    // The top byte is cleared so that every filled pixel keeps Colour's layout.
    const Colour colour = GradientColour(stops, p) & 0xFFFFFF;
    Colour* row = picture->pixels.data() + static_cast<std::size_t>(y) * picture->width;
    std::fill(row, row + picture->width, colour);
  }
  return 0;
}
