#pragma once
#include <map>
#include <string>
#include <vector>

// A one-bit glyph: rows of ink (true) and paper (false), row 0 at the top.
struct Glyph {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;

  Glyph() = default;
  Glyph(int w, int h) : width(w), height(h), ink(static_cast<std::size_t>(w) * h, false) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           ink[static_cast<std::size_t>(y) * width + x];
  }
  void Set(int x, int y, bool v) { ink[static_cast<std::size_t>(y) * width + x] = v; }
  bool Empty() const;
  int LeftmostInk() const;   // -1 when empty
  int RightmostInk() const;  // -1 when empty
};

using GlyphFont = std::map<char, Glyph>;

// Reads a font written as text: "glyph C" starts the glyph of character C,
// followed by rows of "X" (ink) and "." (paper), all of the same width;
// blank lines and lines starting with "//" are skipped. Returns false and
// fills error on a malformed file.
bool ParseGlyphFont(const std::string& text, GlyphFont* font, std::string* error);
bool LoadGlyphFont(const std::string& path, GlyphFont* font, std::string* error);

// The glyph's top-left w x h part (paper where the glyph is smaller).
Glyph CropGlyph(const Glyph& glyph, int x, int y, int w, int h);
// Twice the size with diagonal steps smoothed: the classic pixel-art doubling
// in which a corner pixel takes its two neighbours' value when they agree.
Glyph SmoothDouble(const Glyph& glyph);
// Each block of the glyph becomes a cell of cellW x cellH pixels; convex
// corners are rounded and inner corners filled with a quarter circle of
// the given radius (in cells, 0 to 0.5).
Glyph RenderRounded(const Glyph& glyph, int cellW, int cellH, double radius);
// Nearest-pixel scaling to w x h.
Glyph ScaleNearest(const Glyph& glyph, int w, int h);
