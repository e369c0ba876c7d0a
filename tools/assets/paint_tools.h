#pragma once
// Small painting tools for the hand-drawn pictures: colours in floating point,
// repeatable noise, boxes with rounded corners and their bevels, and a painter
// that clips to its picture.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "asset_files.h"
#include "glyph_font.h"

// Colours are worked out in floating point and rounded once when stored.
struct Shade {
  double r, g, b;
};
inline Shade operator+(Shade a, Shade b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Shade operator*(Shade a, double k) { return {a.r * k, a.g * k, a.b * k}; }
inline Shade Mix(Shade a, Shade b, double t) { return a * (1 - t) + b * t; }
inline Shade Lighten(Shade a, double amount) {  // amount -1 (black) to 1 (white)
  return amount >= 0 ? Mix(a, {255, 255, 255}, amount) : Mix(a, {0, 0, 0}, -amount);
}

inline Colour Store(Shade s) {
  auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return Rgb(channel(s.r), channel(s.g), channel(s.b));
}

// A repeatable hash of a pixel position: 0 to 1.
inline double Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise along one axis, for streaks.
inline double Streak(double x, int row, std::uint32_t seed) {
  const int i = static_cast<int>(std::floor(x));
  const double f = x - i, s = f * f * (3 - 2 * f);
  return Hash(i, row, seed) * (1 - s) + Hash(i + 1, row, seed) * s;
}

inline double SmoothStep(double a, double b, double v) {
  const double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A rectangle in pixel columns and rows, both ends included.
struct Box {
  int x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Signed distance from a pixel's centre to a box with rounded corners:
// negative inside, in pixels.
inline double BoxDistance(const Box& b, double radius, double px, double py) {
  const double cx = (b.x0 + b.x1 + 1) / 2.0, cy = (b.y0 + b.y1 + 1) / 2.0;
  const double hx = (b.x1 + 1 - b.x0) / 2.0 - radius, hy = (b.y1 + 1 - b.y0) / 2.0 - radius;
  const double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// How strongly a bevel lit from the upper left brightens (+) or darkens (-)
// a pixel that lies depth pixels inside an edge whose outward direction is (nx, ny).
inline double Bevel(double nx, double ny, double depth, double width) {
  if (depth < 0 || depth >= width) return 0;
  const double facing = -0.55 * nx - 0.83 * ny;  // light comes from the top, a little from the left
  return facing * (1 - depth / width);
}

// The outward direction of a shape's edge at a pixel, from its distance function.
template <typename Distance>
void EdgeDirection(Distance d, double px, double py, double* nx, double* ny) {
  const double gx = d(px + 0.5, py) - d(px - 0.5, py);
  const double gy = d(px, py + 0.5) - d(px, py - 0.5);
  const double len = std::hypot(gx, gy);
  *nx = len > 0 ? gx / len : 0;
  *ny = len > 0 ? gy / len : 0;
}

class Painter {
 public:
  explicit Painter(Picture* p) : picture_(p) {}
  bool Inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < picture_->width && y < picture_->height;
  }
  void Set(int x, int y, Shade s) {
    if (Inside(x, y)) picture_->At(x, y) = Store(s);
  }
  void Set(int x, int y, Colour c) {
    if (Inside(x, y)) picture_->At(x, y) = c;
  }
  Shade Get(int x, int y) const {
    if (!Inside(x, y)) return {0, 0, 0};
    const Colour c = picture_->At(x, y);
    return {double(RedOf(c)), double(GreenOf(c)), double(BlueOf(c))};
  }
  void Fill(const Box& b, Colour c) {
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) Set(x, y, c);
  }
  void Glyphs(const Glyph& g, int x0, int y0, Colour c) {
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.At(x, y)) Set(x0 + x, y0 + y, c);
  }

 private:
  Picture* picture_;
};
