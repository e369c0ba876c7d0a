/*
 * Paints the level meters' colour ramp and the three bar pictures. Each row of the ramp is one
 * colour, blended between the two kLevelRamp stops around it. Each bar is a 4-bit palette picture
 * built by MakeBar: black plus five levels of one channel, with every band of rows filled with one
 * palette index.
 */
#include "small_pictures.h"

#include <cmath>

namespace {

struct RampStop {
  int row;
  int r, g, b;
};

// Colour stops; rows between two stops blend linearly from one to the other.
constexpr RampStop kLevelRamp[] = {
    {0, 255, 8, 0},  {38, 255, 255, 0},  {40, 255, 255, 0},  {72, 8, 255, 0},
    {74, 8, 255, 0}, {105, 0, 255, 255}, {107, 0, 255, 255}, {111, 0, 222, 255},
};

// Rounds to the nearest integer, with halves rounded away from zero: Blend(8, 255, 19, 38) = 8 +
// 123.5 = 131.5, which becomes 132.
int Blend(int a, int b, int num, int den) {
  return static_cast<int>(std::lround(a + (b - a) * static_cast<double>(num) / den));
}

// A bar: a palette of black and five shades, and the rows of each band.
Picture MakeBar(int width, const int* bandEnds, const int* shades, int bands, int channel) {
  // Index 0 is black and indices 1 to 5 are 33 to 165 in the chosen channel: 0 is red, 1 green, 2
  // blue. The palette is padded to 16 entries for 4 bits.
  std::vector<Colour> palette = {kBlack};
  for (int level = 1; level <= 5; ++level) {
    const int v = 33 * level;
    palette.push_back(Rgb(channel == 0 ? v : 0, channel == 1 ? v : 0, channel == 2 ? v : 0));
  }
  palette.resize(16, kBlack);
  // The last band's end gives the height: the red bar ends at row 40, so it is 41 rows tall.
  int height = bandEnds[bands - 1] + 1;
  Picture p(width, height, 4, palette, 0);
  int row = 0;
  for (int band = 0; band < bands; ++band)
    for (; row <= bandEnds[band]; ++row)
      for (int x = 0; x < width; ++x) p.At(x, row) = shades[band];
  return p;
}

}  // namespace

Picture MakeLevelGradientPicture() {
  Picture p(5, 112, 24, {});
  const int stops = sizeof(kLevelRamp) / sizeof(kLevelRamp[0]);
  for (int y = 0; y < 112; ++y) {
    int i = 0;
    while (i + 1 < stops - 1 && kLevelRamp[i + 1].row <= y) ++i;
    const RampStop& a = kLevelRamp[i];
    const RampStop& b = kLevelRamp[i + 1];
    const int n = y - a.row, d = b.row - a.row;
    const Colour c = Rgb(Blend(a.r, b.r, n, d), Blend(a.g, b.g, n, d), Blend(a.b, b.b, n, d));
    for (int x = 0; x < 5; ++x) p.At(x, y) = c;
  }
  return p;
}

// Shade index per band: 0 is black, 1 to 5 are 33, 66, 99, 132 and 165.
Picture MakeRedBarPicture() {
  static const int ends[] = {0, 4, 8, 13, 17, 22, 26, 30, 35, 39, 40};
  static const int shades[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
  return MakeBar(14, ends, shades, 11, 0);
}

Picture MakeGreenBarPicture() {
  static const int ends[] = {4, 8, 13, 17, 21, 26, 30, 35, 39};
  static const int shades[] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
  return MakeBar(26, ends, shades, 9, 1);
}

Picture MakeBlueBarPicture() {
  static const int ends[] = {3, 8, 12, 16, 21, 25, 30, 34, 38, 39};
  static const int shades[] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0};
  return MakeBar(6, ends, shades, 10, 2);
}
