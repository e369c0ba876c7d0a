#pragma once
// Small pictures written as rows of letters, so that a test shows its
// expected pixels at a glance. Any other colour prints as '?'.
#include <string>
#include <vector>

#include "pixels/canvas.h"
#include "pixels/images.h"

inline Colour GridColour(char c) {
  switch (c) {
    case 'W': return kWhite;
    case 'R': return Rgb(255, 0, 0);
    case 'G': return Rgb(0, 255, 0);
    case 'B': return Rgb(0, 0, 255);
    case 'Y': return Rgb(255, 255, 0);
    case 'M': return kMagenta;
    case 'o': return Rgb(128, 128, 128);
    default: return kBlack;  // '.'
  }
}

inline char GridLetter(Colour colour) {
  for (char c : std::string("WRGBYMo."))
    if (GridColour(c) == colour) return c;
  return '?';
}

using Grid = std::vector<std::string>;

inline Grid ReadGrid(Canvas canvas) {
  Grid rows;
  for (int y = 0; y < canvas.height; ++y) {
    std::string row;
    for (int x = 0; x < canvas.width; ++x) row += GridLetter(canvas.At(x, y));
    rows.push_back(row);
  }
  return rows;
}

inline void PaintGrid(Canvas canvas, const Grid& rows) {
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) canvas.At(x, y) = GridColour(rows[y][x]);
}

// Makes image number from the rows.
inline void MakeImage(int number, const Grid& rows) {
  CreateImage(number, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  PaintGrid(ImageCanvas(number), rows);
}

// A plain pixel buffer to draw on.
struct TestCanvas {
  int width, height;
  std::vector<Colour> pixels;
  TestCanvas(int w, int h, Colour fill = kBlack)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  explicit TestCanvas(const Grid& rows)
      : TestCanvas(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())) {
    PaintGrid(View(), rows);
  }
  Canvas View() { return Canvas{pixels.data(), width, height, width}; }
  Grid Read() { return ReadGrid(View()); }
};
