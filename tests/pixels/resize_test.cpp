/*
 * Tests ResizeImage and StretchSmooth. ResizeImage replaces a numbered image with a smoothed copy
 * at a new size: shrinking averages the source area each target pixel covers, enlarging
 * interpolates between source pixel centres, and each axis is handled on its own. StretchSmooth
 * draws such a stretch of a source canvas onto a target canvas with clipping. The tests check that
 * a uniform area keeps its exact colour, that worked levels come out within one step, that
 * stretching onto the source's own pixels matches stretching from a copy, and that a clipped
 * stretch is a window of the full stretch.
 */
#include <gtest/gtest.h>

#include "pixel_grid.h"
#include "pixels/images.h"

namespace {

// Averages and interpolations may round a tie either way: one level of slack.
void ExpectLevels(const std::vector<int>& actual, const std::vector<int>& expected) {
  // The sizes are asserted first, so the loop never reads past either vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1) << "pixel " << i;
}

class Resize : public ::testing::Test {
 protected:
  void TearDown() override { FreeAllImages(); }

  // One row of grey levels as an image.
  static void MakeGreyRow(int number, const std::vector<int>& levels) {
    CreateImage(number, static_cast<int>(levels.size()), 1);
    for (std::size_t x = 0; x < levels.size(); ++x)
      FindImage(number)->pixels[x] = Rgb(levels[x], levels[x], levels[x]);
  }
  static std::vector<int> RedRow(int number) {
    std::vector<int> out;
    // Grey rows have equal channels, so the red channel stands for the level.
    for (Colour c : FindImage(number)->pixels) out.push_back(RedOf(c));
    return out;
  }
};

TEST_F(Resize, UniformAreaKeepsItsColourExactly) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // These sizes shrink, enlarge, mix the two directions, or keep the size. A result off by a
  // single level in any pixel fails, so rounding must never drift a flat colour.
  const Case sizes[] = {{946, 14, 676, 10}, {64, 70, 320, 320}, {64, 70, 64, 3},
                        {4, 112, 40, 112},  {3, 3, 1, 1},       {1, 1, 7, 3},
                        {7, 5, 3, 11},      {1000, 2, 3, 2},    {5, 5, 5, 5}};
  const Colour colours[] = {Rgb(231, 231, 231), kWhite, Rgb(1, 2, 3), Rgb(132, 0, 0),
                            Rgb(255, 254, 253)};
  for (const Case& s : sizes) {
    for (Colour colour : colours) {
      CreateImage(20, s.sw, s.sh);
      FillRect(ImageCanvas(20), 0, 0, s.sw, s.sh, colour);
      ASSERT_TRUE(ResizeImage(20, s.dw, s.dh));
      ASSERT_EQ(ImageWidth(20), s.dw);
      ASSERT_EQ(ImageHeight(20), s.dh);
      for (Colour c : FindImage(20)->pixels)
        ASSERT_EQ(c, colour) << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
    }
  }
}

TEST_F(Resize, EnlargingInterpolatesBetweenPixelCentres) {
  // Target pixel centres fall at source positions -0.375, -0.125, 0.125, ... 1.375.
  MakeGreyRow(103, {0, 255});
  ASSERT_TRUE(ResizeImage(103, 8, 1));
  // Target pixel 2 sits at source position 0.125, so it gets 255 * 0.125, about 32; pixel 3 at
  // 0.375 gets about 96. Positions below 0 or above 1 take the edge pixel.
  ExpectLevels(RedRow(103), {0, 0, 32, 96, 159, 223, 255, 255});
  // Green and blue follow the same weights.
  EXPECT_EQ(FindImage(103)->pixels[3], Rgb(96, 96, 96));
}

TEST_F(Resize, ShrinkingAveragesTheCoveredArea) {
  struct Case {
    std::vector<int> source;
    int width;
    std::vector<int> expected;
  };
  // First case: target pixel 0 covers source pixel 0 and half of pixel 1, so (0 + 127.5) / 1.5 =
  // 85. Last case: each target pixel covers 10 / 7 source pixels, so pixel 0 is 255 / (10 / 7),
  // about 179.
  const Case cases[] = {
      {{0, 255, 0}, 2, {85, 85}},           // each target pixel covers 1.5 source pixels
      {{0, 255, 255, 0}, 2, {128, 128}},    // 127.5 rounds up
      {{0, 0, 0, 90, 90, 90}, 2, {0, 90}},  // whole pixels only
      {{10, 20, 30, 40, 50, 60, 70}, 1, {40}},
      {{255, 0, 255, 0, 255, 0, 255, 0, 255, 0}, 7, {179, 153, 77, 128, 179, 102, 77}},
  };
  for (const Case& c : cases) {
    MakeGreyRow(20, c.source);
    ASSERT_TRUE(ResizeImage(20, c.width, 1));
    ExpectLevels(RedRow(20), c.expected);
  }
}

TEST_F(Resize, EachAxisOnItsOwn) {
  // Shrink across, enlarge down: the two columns average, the rows interpolate.
  CreateImage(30, 2, 2);
  Image* image = FindImage(30);
  image->pixels = {Rgb(0, 0, 0), Rgb(200, 0, 0), Rgb(0, 100, 0), Rgb(0, 100, 0)};
  ASSERT_TRUE(ResizeImage(30, 1, 4));
  // Across, (0 + 200) / 2 gives red 100 in row 0 and green 100 in row 1. Down, the target rows sit
  // at source positions -0.25, 0.25, 0.75 and 1.25, so row 1 mixes 75% of row 0 with 25% of row 1.
  const std::vector<Colour> expected = {Rgb(100, 0, 0), Rgb(75, 25, 0), Rgb(25, 75, 0),
                                        Rgb(0, 100, 0)};
  EXPECT_EQ(FindImage(30)->pixels, expected);
}

TEST_F(Resize, DownOnlyFromASeparateSourceOrOntoItself) {
  // A scrollines slice: the width stays, 6 rows squeezed to 4 (1.5 rows each).
  CreateImage(201, 2, 6);
  Image* slice = FindImage(201);
  const int levels[6] = {0, 255, 0, 90, 90, 90};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 2; ++x) slice->pixels[y * 2 + x] = Rgb(levels[y], 0, 255 - levels[y]);
  // Image 202 keeps the original six rows for the second part.
  CopyImageRect(202, 201, 0, 0, 2, 6);

  // Target row 1 covers half of source row 1 and all of row 2, so (127.5 + 0) / 1.5 = 85. Rows 2
  // and 3 cover only 90s. Blue is 255 minus red in every source row, so each average must also sum
  // to 255.
  ASSERT_TRUE(ResizeImage(201, 2, 4));
  const std::vector<int> expected = {85, 85, 90, 90};
  for (int y = 0; y < 4; ++y) {
    const Colour c = FindImage(201)->pixels[y * 2 + 1];
    EXPECT_NEAR(RedOf(c), expected[y], 1) << "row " << y;
    EXPECT_EQ(RedOf(c) + BlueOf(c), 255) << "row " << y;
  }

  // The top three rows stretched over the whole image: every source row must be
  // read before the rows it covers are written.
  CopyImageRect(203, 202, 0, 0, 2, 3);
  CreateImage(204, 2, 6);
  // Image 204 is the reference: the same stretch made from a separate copy of the three rows.
  StretchSmooth(ImageCanvas(204), 0, 0, 2, 6, ImageCanvas(203));
  const Canvas own = ImageCanvas(202);
  // The source is a 2 x 3 view over the first rows of 202 and the target is all of 202, so the
  // stretch writes over pixels it still has to read.
  StretchSmooth(own, 0, 0, 2, 6, Canvas{own.pixels, 2, 3, 2});
  EXPECT_EQ(FindImage(202)->pixels, FindImage(204)->pixels);
}

TEST_F(Resize, ClippedStretchIsAWindowOfTheWholeStretch) {
  CreateImage(40, 5, 4);
  Image* source = FindImage(40);
  for (int i = 0; i < 20; ++i) source->pixels[i] = Rgb(i * 13, 255 - i * 11, (i * 37) % 256);
  CopyImageRect(41, 40, 0, 0, 5, 4);
  // Image 41 is the full 13 x 9 stretch, used as the reference.
  ASSERT_TRUE(ResizeImage(41, 13, 9));
  const Image* whole = FindImage(41);

  struct Case {
    int x, y;
  };
  for (const Case at : {Case{-3, -2}, Case{2, 1}, Case{-6, 3}, Case{0, 0}}) {
    TestCanvas target(8, 6, kMagenta);
    StretchSmooth(target.View(), at.x, at.y, 13, 9, ImageCanvas(40));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        // wx and wy give the pixel's position within the full stretch; pixels outside it must keep
        // the magenta fill.
        const int wx = x - at.x, wy = y - at.y;
        const bool inside = wx >= 0 && wx < 13 && wy >= 0 && wy < 9;
        const Colour expected = inside ? whole->pixels[wy * 13 + wx] : kMagenta;
        ASSERT_EQ(target.pixels[y * 8 + x], expected)
            << at.x << "," << at.y << " at " << x << "," << y;
      }
  }
  // Nothing to show: no change and no crash.
  TestCanvas target(8, 6, kMagenta);
  // Placed past the right edge, so nothing of the stretch falls on the target.
  StretchSmooth(target.View(), 8, 0, 13, 9, ImageCanvas(40));
  StretchSmooth(target.View(), 0, 0, 0, 9, ImageCanvas(40));
  StretchSmooth(target.View(), 0, 0, 4, 4, Canvas{});
  for (Colour c : target.pixels) ASSERT_EQ(c, kMagenta);
}

}  // namespace
