// Showing sprites on a canvas: an axis-aligned box (plain, zoomed or mirrored)
// goes through tight row loops; any other four-corner transform is drawn as two
// triangles. Both sample the source rectangle nearest-neighbour at pixel centres.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "pixels/sprites.h"

namespace {

// Each paint gives the new colour of a screen pixel that an opaque sprite pixel
// covers. A cheap paint is applied as a select over every pixel, which the
// compiler vectorises; a costly one only where the sprite is opaque.

// Paints the sprite's own colour.
struct PlainPaint {
  static constexpr bool kCheap = true;
  Colour operator()(Colour, Colour own) const { return own; }
};

// Paints a flat colour blended over the screen: colour * a + screen * (1 - a),
// a = intensity / 255, per channel and rounded to nearest. Red and blue travel
// together in the two 16-bit halves of one word: no half can carry into the other
// since every sum stays below 65536.
// Plain integer arithmetic: computed for every pixel and selected, it vectorises
// (its rows have a function of their own, PaintStraightRow below).
struct TintPaint {
  std::uint32_t redBlue;  // colour * intensity + 127 for red and for blue, a half each
  std::uint32_t green;    // the same for green
  std::uint32_t inverse;  // 255 - intensity

  TintPaint(int intensity, Colour colour)
      : redBlue((RedOf(colour) * intensity + 127) | (BlueOf(colour) * intensity + 127) << 16),
        green(GreenOf(colour) * intensity + 127),
        inverse(255 - intensity) {}

  // n / 255 in each half, exact for the n up to 255 * 255 + 127 that occur here.
  static std::uint32_t By255(std::uint32_t n) {
    return ((n + 0x00010001 + ((n >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  }

  Colour operator()(Colour screen, Colour) const {
    const std::uint32_t rb = By255(redBlue + (screen & 0x00FF00FF) * inverse);
    const std::uint32_t g = By255(green + ((screen >> 8) & 0xFF) * inverse);
    return rb | g << 8;
  }
};

// Paints one flat colour outright (a tint at full intensity).
struct FlatPaint {
  static constexpr bool kCheap = true;
  Colour colour;
  Colour operator()(Colour, Colour) const { return colour; }
};

// Source index of target index i when n source pixels are shown over m target
// pixels: the source pixel under the centre of target pixel i.
inline int SampleIndex(std::int64_t i, int n, int m) {
  return static_cast<int>(((2 * i + 1) * n) / (2 * std::int64_t{m}));
}

// The first target index whose source index (as SampleIndex gives it) is k or more:
// the smallest i with (2i + 1) n >= 2 m k.
inline std::int64_t FirstShowing(std::int64_t k, int n, int m) {
  const std::int64_t need = 2 * std::int64_t{m} * k - n;
  return need <= 0 ? 0 : (need + 2 * std::int64_t{n} - 1) / (2 * std::int64_t{n});
}

// A stretch of target columns that all show the same source column.
struct ColumnRun {
  int source;  // column in the sprite's pixels
  int start;   // first target column, from the clipped box's left edge
  int length;
};
std::vector<ColumnRun> g_runs;  // per-call table (main thread only)

// The runs of the visible target columns from..from+width-1 of a box of m columns
// showing the source columns srcX..srcX+n-1, mirrored as asked: one division per
// source column instead of one per target column.
void BuildColumnRuns(int srcX, int n, int m, int from, int width, bool flipX) {
  g_runs.clear();
  const int firstK = SampleIndex(from, n, m), lastK = SampleIndex(from + width - 1, n, m);
  std::int64_t begin = FirstShowing(firstK, n, m);
  for (int k = firstK; k <= lastK; ++k) {
    const std::int64_t end = FirstShowing(k + 1, n, m);
    const std::int64_t lo = std::max<std::int64_t>(begin, from);
    const std::int64_t hi = std::min<std::int64_t>(end, from + width);
    if (lo < hi) {
      g_runs.push_back(ColumnRun{srcX + (flipX ? n - 1 - k : k), static_cast<int>(lo - from),
                                 static_cast<int>(hi - lo)});
    }
    begin = end;
  }
}

// One row of a box whose columns map one to one onto the source row px / op.
template <class Paint>
void PaintStraightRow(Colour* out, const Colour* px, const std::uint8_t* op, int n, Paint paint) {
  if constexpr (Paint::kCheap) {
    for (int i = 0; i < n; ++i) out[i] = op[i] ? paint(out[i], px[i]) : out[i];
  } else {
    for (int i = 0; i < n; ++i)
      if (op[i]) out[i] = paint(out[i], px[i]);
  }
}

// A tint over a row of one colour gives one colour too: there the select alone does.
// Behind the tube most rows are still the cleared black.
void PaintStraightRow(Colour* out, const Colour* px, const std::uint8_t* op, int n,
                      TintPaint tint) {
  Colour differ = 0;
  for (int i = 0; i < n; ++i) differ |= out[i] ^ out[0];
  if (differ == 0) {
    PaintStraightRow(out, px, op, n, FlatPaint{tint(out[0], 0)});
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = op[i] ? tint(out[i], px[i]) : out[i];
}

// The source rectangle shown in the box (bx, by, bw, bh), mirrored as asked.
template <class Paint>
void DrawBox(Canvas target, const Sprite& s, int bx, int by, int bw, int bh, bool flipX, bool flipY,
             Paint paint) {
  const ClipResult c = ClipRect(target.width, target.height, bx, by, bw, bh);
  if (c.Empty()) return;
  const bool straight = !flipX && bw == s.srcW;  // columns map one to one
  if (!straight) BuildColumnRuns(s.srcX, s.srcW, bw, c.srcX, c.width, flipX);
  for (int row = 0; row < c.height; ++row) {
    const int sy = SampleIndex(c.srcY + row, s.srcH, bh);
    const int sourceY = s.srcY + (flipY ? s.srcH - 1 - sy : sy);
    const std::size_t sourceRow = static_cast<std::size_t>(sourceY) * s.width;
    const Colour* px = s.pixels.data() + sourceRow;
    const std::uint8_t* op = s.opaque.data() + sourceRow;
    Colour* out = target.Row(c.dstY + row) + c.dstX;
    if (straight) {
      px += s.srcX + c.srcX;
      op += s.srcX + c.srcX;
      // A wholly transparent row (the gaps between the tube's text lines) changes nothing.
      if (std::memchr(op, 1, static_cast<std::size_t>(c.width)) == nullptr) continue;
      PaintStraightRow(out, px, op, c.width, paint);
    } else {
      // Each run shows one source pixel: a fill where it is opaque. The run is
      // copied, so that the compiler need not reread its length after each store.
      for (const ColumnRun run : g_runs) {
        if (!op[run.source]) continue;
        const Colour own = px[run.source];
        Colour* to = out + run.start;
        for (int i = 0; i < run.length; ++i) to[i] = paint(to[i], own);
      }
    }
  }
}

// Triangle vertices in 1/256 pixel, with their source coordinates.
constexpr int kSubBits = 8;
struct Vertex {
  std::int64_t x, y;
  double u, v;
};

inline std::int64_t Edge(const Vertex& a, const Vertex& b, std::int64_t px, std::int64_t py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Pixels whose centre lies exactly on an edge belong to the triangle on its
// left or top side only, so two triangles sharing an edge draw it once.
inline bool OwnsEdge(const Vertex& a, const Vertex& b) {
  const std::int64_t dy = b.y - a.y;
  return dy < 0 || (dy == 0 && b.x > a.x);
}

template <class Paint>
void DrawTriangle(Canvas target, const Sprite& s, Vertex a, Vertex b, Vertex c, Paint paint) {
  std::int64_t area = Edge(a, b, c.x, c.y);
  if (area == 0) return;
  if (area < 0) {  // either winding is drawn: bring it to one orientation
    std::swap(b, c);
    area = -area;
  }
  const std::int64_t one = std::int64_t{1} << kSubBits;
  const std::int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const std::int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  const int x0 = static_cast<int>(std::max<std::int64_t>(minX / one - 1, 0));
  const int x1 = static_cast<int>(std::min<std::int64_t>(maxX / one + 1, target.width - 1));
  const int y0 = static_cast<int>(std::max<std::int64_t>(minY / one - 1, 0));
  const int y1 = static_cast<int>(std::min<std::int64_t>(maxY / one + 1, target.height - 1));
  const bool ownA = OwnsEdge(b, c), ownB = OwnsEdge(c, a), ownC = OwnsEdge(a, b);
  const double inverseArea = 1.0 / static_cast<double>(area);
  for (int py = y0; py <= y1; ++py) {
    const std::int64_t cy = py * one + one / 2;
    Colour* out = target.Row(py);
    for (int px = x0; px <= x1; ++px) {
      const std::int64_t cx = px * one + one / 2;
      const std::int64_t wa = Edge(b, c, cx, cy), wb = Edge(c, a, cx, cy), wc = Edge(a, b, cx, cy);
      if (wa < 0 || wb < 0 || wc < 0) continue;
      if ((wa == 0 && !ownA) || (wb == 0 && !ownB) || (wc == 0 && !ownC)) continue;
      const double u = (wa * a.u + wb * b.u + wc * c.u) * inverseArea;
      const double v = (wa * a.v + wb * b.v + wc * c.v) * inverseArea;
      const int sx = std::clamp(static_cast<int>(std::floor(u)), s.srcX, s.srcX + s.srcW - 1);
      const int sy = std::clamp(static_cast<int>(std::floor(v)), s.srcY, s.srcY + s.srcH - 1);
      const std::size_t at = static_cast<std::size_t>(sy) * s.width + sx;
      if (s.opaque[at]) out[px] = paint(out[px], s.pixels[at]);
    }
  }
}

// Corners farther out than this are not drawn, which keeps the fixed-point
// edge arithmetic far from overflow.
constexpr float kCornerLimit = 1 << 20;

template <class Paint>
void DrawTransformed(Canvas target, const Sprite& s, int x, int y, Paint paint) {
  const SpriteCorner* k = s.corners;
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(k[i].x) < kCornerLimit && std::fabs(k[i].y) < kCornerLimit)) return;

  // A transform that only mirrors or scales along the axes, with whole-pixel
  // corners, is a box: the fast path draws it the same way.
  auto whole = [](float f) { return f == std::floor(f); };
  const bool axisAligned = k[0].y == k[1].y && k[3].y == k[2].y && k[0].x == k[3].x &&
                           k[1].x == k[2].x && k[0].x != k[1].x && k[0].y != k[3].y &&
                           whole(k[0].x) && whole(k[1].x) && whole(k[0].y) && whole(k[3].y);
  if (axisAligned) {
    const int left = static_cast<int>(std::min(k[0].x, k[1].x));
    const int top = static_cast<int>(std::min(k[0].y, k[3].y));
    const int w = static_cast<int>(std::fabs(k[1].x - k[0].x));
    const int h = static_cast<int>(std::fabs(k[3].y - k[0].y));
    DrawBox(target, s, x + left, y + top, w, h, k[1].x < k[0].x, k[3].y < k[0].y, paint);
    return;
  }

  const double u0 = s.srcX, u1 = s.srcX + s.srcW, v0 = s.srcY, v1 = s.srcY + s.srcH;
  const double sourceCorner[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].x = std::llround((static_cast<double>(k[i].x) + x) * (1 << kSubBits));
    v[i].y = std::llround((static_cast<double>(k[i].y) + y) * (1 << kSubBits));
    v[i].u = sourceCorner[i][0];
    v[i].v = sourceCorner[i][1];
  }
  DrawTriangle(target, s, v[0], v[1], v[2], paint);
  DrawTriangle(target, s, v[0], v[2], v[3], paint);
}

template <class Paint>
void Display(Canvas target, int number, int x, int y, Paint paint) {
  const Sprite* s = FindSprite(number);
  if (s == nullptr || !target.Valid() || s->srcW <= 0 || s->srcH <= 0) return;
  if (s->transformed)
    DrawTransformed(target, *s, x, y, paint);
  else if (s->displayW > 0 && s->displayH > 0)
    DrawBox(target, *s, x, y, s->displayW, s->displayH, false, false, paint);
}

}  // namespace

void DisplaySprite(Canvas target, int number, int x, int y) {
  Display(target, number, x, y, PlainPaint{});
}

void DisplaySpriteTinted(Canvas target, int number, int x, int y, int intensity, Colour colour) {
  intensity = std::clamp(intensity, 0, 255);
  if (intensity == 0) return;
  if (intensity == 255)
    Display(target, number, x, y, FlatPaint{colour & 0xFFFFFF});
  else
    Display(target, number, x, y, TintPaint(intensity, colour));
}
