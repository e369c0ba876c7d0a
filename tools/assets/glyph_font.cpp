/*
 * Parses a text glyph font into a map of Glyphs and provides transforms that crop, smooth-double,
 * round into block cells or scale them. Glyph::At reads paper outside the glyph, so the transforms
 * can read neighbours and crop past the edges without checks. Set has no such check, so it is only
 * called inside the glyph. Parsing collects rows until the next "glyph" header or the end of the
 * text, and then finish turns them into a Glyph.
 */
#include "glyph_font.h"

#include <fstream>
#include <sstream>

bool Glyph::Empty() const { return LeftmostInk() < 0; }

// The scan goes column by column, so it returns the first column holding any ink. It returns -1
// when the glyph has no ink, which is what Empty tests.
int Glyph::LeftmostInk() const {
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (At(x, y)) return x;
  return -1;
}

int Glyph::RightmostInk() const {
  for (int x = width - 1; x >= 0; --x)
    for (int y = 0; y < height; ++y)
      if (At(x, y)) return x;
  return -1;
}

bool ParseGlyphFont(const std::string& text, GlyphFont* font, std::string* error) {
  font->clear();
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  char current = 0;
  std::vector<std::string> rows;
  // fail returns false, so "return fail(...)" stops the parse with the current line number in the
  // message.
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  auto finish = [&]() {
    // With no glyph open (before the first header) there is nothing to store.
    if (current == 0) return true;
    if (rows.empty()) return fail(std::string("glyph ") + current + " has no rows");
    // The width comes from the first row. Every later row was checked against it when added.
    Glyph g(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) g.Set(x, y, rows[y][x] == 'X');
    (*font)[current] = g;
    rows.clear();
    current = 0;
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    // A trailing CR is stripped so files with CRLF line endings parse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line.rfind("glyph ", 0) == 0) {
      if (!finish()) return false;
      // "glyph " is 6 characters, so a length of 7 means exactly one character follows it.
      if (line.size() != 7) return fail("expected one character after \"glyph \"");
      current = line[6];
      // The previous glyph was stored by finish just before this, so a repeat of it is caught too.
      if (font->count(current)) return fail(std::string("glyph ") + current + " defined twice");
      continue;
    }
    if (current == 0) return fail("row outside a glyph");
    if (line.find_first_not_of("X.") != std::string::npos) return fail("rows hold only X and .");
    if (!rows.empty() && line.size() != rows[0].size()) return fail("rows of different widths");
    rows.push_back(line);
  }
  if (!finish()) return false;
  if (font->empty()) return fail("no glyphs");
  return true;
}

bool LoadGlyphFont(const std::string& path, GlyphFont* font, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  if (!ParseGlyphFont(text.str(), font, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

Glyph CropGlyph(const Glyph& glyph, int x0, int y0, int w, int h) {
  Glyph out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.Set(x, y, glyph.At(x0 + x, y0 + y));
  return out;
}

// Each pixel becomes four. A corner copies its two edge neighbours when they agree, but only at a
// diagonal step (above differs from below and left from right). For example, with paper at the
// centre, ink to the left and above, and paper to the right and below, only the top-left quarter
// becomes ink.
Glyph SmoothDouble(const Glyph& g) {
  Glyph out(g.width * 2, g.height * 2);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const bool e = g.At(x, y);
      const bool b = g.At(x, y - 1), d = g.At(x - 1, y), f = g.At(x + 1, y), h = g.At(x, y + 1);
      bool e0 = e, e1 = e, e2 = e, e3 = e;
      if (b != h && d != f) {
        e0 = d == b ? d : e;
        e1 = b == f ? f : e;
        e2 = d == h ? d : e;
        e3 = h == f ? f : e;
      }
      out.Set(2 * x, 2 * y, e0);
      out.Set(2 * x + 1, 2 * y, e1);
      out.Set(2 * x, 2 * y + 1, e2);
      out.Set(2 * x + 1, 2 * y + 1, e3);
    }
  }
  return out;
}

Glyph RenderRounded(const Glyph& g, int cellW, int cellH, double radius) {
  Glyph out(g.width * cellW, g.height * cellH);
  for (int py = 0; py < out.height; ++py) {
    for (int px = 0; px < out.width; ++px) {
      // u and v are the pixel centre in block units. dx and dy point towards the nearer corner of
      // the block.
      const double u = (px + 0.5) / cellW, v = (py + 0.5) / cellH;
      const int cx = px / cellW, cy = py / cellH;
      const int dx = u - cx < 0.5 ? -1 : 1, dy = v - cy < 0.5 ? -1 : 1;
      // Distances from the two cell edges that meet at the nearest corner.
      const double s = dx < 0 ? u - cx : cx + 1 - u;
      const double t = dy < 0 ? v - cy : cy + 1 - v;
      // This is true in the corner square but outside a circle of that radius touching both edges.
      // With radius 0.5 and 8 x 10 cells, the corner pixel has s = 0.0625 and t = 0.05, and
      // 0.4375² + 0.45² ≈ 0.39 > 0.25, so it is in the arc.
      const bool inCornerArc =
          s < radius && t < radius &&
          (radius - s) * (radius - s) + (radius - t) * (radius - t) > radius * radius;
      const bool set = g.At(cx, cy);
      const bool side = g.At(cx + dx, cy), above = g.At(cx, cy + dy),
                 diagonal = g.At(cx + dx, cy + dy);
      bool ink = set;
      // An outer corner is cut only when all three neighbours towards it are paper.
      if (set && !side && !above && !diagonal && inCornerArc) ink = false;  // outer corner
      // An inner corner is filled when both edge neighbours are ink, whatever the diagonal
      // neighbour holds.
      if (!set && side && above && inCornerArc) ink = true;                 // inner corner
      out.Set(px, py, ink);
    }
  }
  return out;
}

Glyph ScaleNearest(const Glyph& g, int w, int h) {
  Glyph out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.Set(x, y, g.At(x * g.width / w, y * g.height / h));
  return out;
}
