/*
 * Tests the drawing helpers that work on numbered images: vertical gradients filled down an image,
 * colour-keyed blits onto canvases, and horizontal mirroring. Images live in a store keyed by
 * number, so the fixture frees all of them after each test. Results are read back through
 * ImageCanvas or as letter grids from pixel_grid.h. Several cases draw an image onto a canvas over
 * its own pixels, and the expected result is what a copy from the untouched source would give.
 */
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "pixel_grid.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"

namespace {

class DrawingHelpers : public ::testing::Test {
 protected:
  // The images are held by number outside the test, so freeing them all keeps one test's images
  // out of the next.
  void TearDown() override { FreeAllImages(); }

  // The colour of row y, checking that the whole row holds it.
  static Colour RowColour(int image, int y) {
    const Canvas c = ImageCanvas(image);
    // Column 0 is the reference and every other column is compared with it, so a gradient that
    // varied across a row would fail here.
    for (int x = 1; x < c.width; ++x)
      EXPECT_EQ(c.At(x, y), c.At(0, y)) << "row " << y << " differs at column " << x;
    return c.At(0, y);
  }
};

TEST_F(DrawingHelpers, BigLetterGradientWorkedRows) {
  CreateImage(101, 640, 400);
  FillVerticalGradient(101, 12, BigLetterGradientColors);
  struct Row {
    int y;
    Colour colour;
  };
  // Rows 0 and 399 both give Rgb(0, 160, 0), so the last row comes back to the first colour.
  for (const Row& r : {Row{0, Rgb(0, 160, 0)}, Row{1, Rgb(4, 155, 5)}, Row{100, Rgb(224, 32, 128)},
                       Row{200, Rgb(32, 224, 32)}, Row{399, Rgb(0, 160, 0)}})
    EXPECT_EQ(RowColour(101, r.y), r.colour) << "row " << r.y;
}

TEST_F(DrawingHelpers, ScrollinesGradientWorkedRows) {
  CreateImage(1, 64, 800);
  FillVerticalGradient(1, 3, ScrollinesGradientColors);
  EXPECT_EQ(RowColour(1, 0), Rgb(255, 0, 0));
  EXPECT_EQ(RowColour(1, 200), Rgb(255, 191, 0));
  // Position 0.5: the green channel 127.5 is truncated, not rounded.
  EXPECT_EQ(RowColour(1, 400), Rgb(255, 127, 0));
  // ASSERT stops at the first bad row instead of reporting hundreds of them.
  for (int y = 533; y < 800; ++y) ASSERT_EQ(RowColour(1, y), Rgb(255, 0, 0)) << "row " << y;
  // Red to yellow over the first third: green never falls back.
  for (int y = 1; y < 267; ++y) ASSERT_GE(GreenOf(RowColour(1, y)), GreenOf(RowColour(1, y - 1)));
}

TEST_F(DrawingHelpers, GradientEdgeCounts) {
  const Colour one[] = {Rgb(12, 34, 56)};
  CreateImage(2, 3, 50);
  // A single colour has nothing to blend with, so every pixel takes it.
  FillVerticalGradient(2, 1, one);
  for (Colour c : FindImage(2)->pixels) ASSERT_EQ(c, one[0]);

  // A one-row image shows colour 0 only, and nothing of what was there before.
  CreateImage(3, 5, 1);
  FillRect(ImageCanvas(3), 0, 0, 5, 1, kMagenta);
  FillVerticalGradient(3, 12, BigLetterGradientColors);
  for (Colour c : FindImage(3)->pixels) ASSERT_EQ(c, Rgb(0, 160, 0));

  FillVerticalGradient(999, 3, ScrollinesGradientColors);  // no image: nothing happens
}

TEST_F(DrawingHelpers, BlitColorKeyedLeavesOutTheKey) {
  MakeImage(103, {"RW", "WB"});
  struct Case {
    const char* name;
    int x, y;
    Colour key;
    Grid expected;
  };
  // The target is 3 x 3 grey ('o'). Each grid shows where the 2 x 2 image lands and which pixels
  // the key leaves out; at (-1, -1) only the image's bottom-right B falls on the target. A
  // near-white key matches nothing, so the whole image is copied.
  const Case cases[] = {
      {"no key pixel: whole copy", 1, 1, kBlack, {"ooo", "oRW", "oWB"}},
      {"white left out", 0, 0, kWhite, {"Roo", "oBo", "ooo"}},
      {"negative position", -1, -1, kWhite, {"Boo", "ooo", "ooo"}},
      {"beyond the right and bottom", 2, 2, kMagenta, {"ooo", "ooo", "ooR"}},
      {"wholly outside", 3, 0, kMagenta, {"ooo", "ooo", "ooo"}},
      {"key compares all 24 bits", 0, 0, Rgb(255, 255, 254), {"RWo", "WBo", "ooo"}},
  };
  for (const Case& c : cases) {
    TestCanvas target(3, 3, Rgb(128, 128, 128));
    // Each of these calls returns 0.
    EXPECT_EQ(BlitColorKeyed(target.View(), 103, c.x, c.y, c.key), 0);
    EXPECT_EQ(target.Read(), c.expected) << c.name;
  }

  MakeImage(104, {"WW", "WW"});
  TestCanvas target({"RG", "BY"});
  BlitColorKeyed(target.View(), 104, 0, 0, kWhite);
  EXPECT_EQ(target.Read(), (Grid{"RG", "BY"})) << "all key: target unchanged";
  BlitColorKeyed(target.View(), 999, 0, 0, kWhite);
  EXPECT_EQ(target.Read(), (Grid{"RG", "BY"})) << "no image: nothing drawn";
}

TEST_F(DrawingHelpers, BlitColorKeyedOntoItsOwnImage) {
  MakeImage(5, {"RW.", "...", "..."});
  // Black is the key, so only R and W are drawn, one column right and one row down.
  BlitColorKeyed(ImageCanvas(5), 5, 1, 1, kBlack);
  EXPECT_EQ(ReadGrid(ImageCanvas(5)), (Grid{"RW.", ".RW", "..."}));

  // The same through a window onto the image's lower rows.
  MakeImage(5, {"RW.", "...", "..."});
  // A view starting at row 1 of image 5, 3 wide, 2 high, with a row stride of 3. Drawing at (1, 0)
  // in it reaches the same pixels as the call above.
  const Canvas lower{ImageCanvas(5).Row(1), 3, 2, 3};
  BlitColorKeyed(lower, 5, 1, 0, kBlack);
  EXPECT_EQ(ReadGrid(ImageCanvas(5)), (Grid{"RW.", ".RW", "..."}));
}

TEST_F(DrawingHelpers, MirrorImageHorizontally) {
  MakeImage(15, {"RGB.", "YMWo"});
  // Each row is reversed on its own.
  MirrorImageHorizontally(15);
  EXPECT_EQ(ReadGrid(ImageCanvas(15)), (Grid{".BGR", "oWMY"}));
  MirrorImageHorizontally(15);
  EXPECT_EQ(ReadGrid(ImageCanvas(15)), (Grid{"RGB.", "YMWo"})) << "twice gives back the image";

  MakeImage(16, {"R", "G", "B"});
  MirrorImageHorizontally(16);
  EXPECT_EQ(ReadGrid(ImageCanvas(16)), (Grid{"R", "G", "B"})) << "one pixel wide";
  // An unknown image number returns 0.
  EXPECT_EQ(MirrorImageHorizontally(999), 0);
}

}  // namespace
