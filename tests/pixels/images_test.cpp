/*
 * Tests the numbered image store and the canvas operations built on it: creating images, loading
 * them from BMP bytes, copying rectangles, resizing, freeing, and drawing images or canvases onto
 * canvases with clipping. A failed operation must leave no image under its target number. Two
 * threads working on separate numbers check that the store keeps each image intact while both use
 * it at once. The Canvas tests check how FillRect and SubCanvas clip, including coordinates near
 * the int limits.
 */
#include <gtest/gtest.h>

#include <thread>

#include "bmp_fixture.h"
#include "pixel_grid.h"
#include "pixels/images.h"

namespace {

class Images : public ::testing::Test {
 protected:
  void TearDown() override { FreeAllImages(); }
};

TEST_F(Images, CreatedBlackAndReplacedUnderAUsedNumber) {
  ASSERT_TRUE(CreateImage(10, 136, 112));
  EXPECT_EQ(ImageWidth(10), 136);
  Image* image = FindImage(10);
  ASSERT_NE(image, nullptr);
  // A new image is black in every pixel.
  for (Colour c : image->pixels) ASSERT_EQ(c, kBlack);

  const std::vector<std::uint8_t> font = WriteBmp(BmpFixture{1, 3, {{0, 1, 0}}, {kBlack, kWhite}});
  // Loading under a number that already holds an image replaces it, and the image takes the BMP's
  // size.
  ASSERT_TRUE(LoadImageFromBmp(10, font.data(), font.size()));
  EXPECT_EQ(ImageWidth(10), 3);
  EXPECT_EQ(ImageHeight(10), 1);
  // Palette index 0 is black and index 1 is white, so the row {0, 1, 0} reads ".W.".
  EXPECT_EQ(ReadGrid(ImageCanvas(10)), (Grid{".W."}));

  FreeImage(10);
  EXPECT_EQ(FindImage(10), nullptr);
  // After freeing, the canvas is invalid and the width reads 0.
  EXPECT_FALSE(ImageCanvas(10).Valid());
  EXPECT_EQ(ImageWidth(10), 0);
}

TEST_F(Images, FailuresLeaveNoImage) {
  struct Case {
    const char* name;
    bool (*make)();
  };
  const Case cases[] = {
      {"zero width", [] { return CreateImage(5, 0, 4); }},
      {"negative height", [] { return CreateImage(5, 4, -1); }},
      {"huge", [] { return CreateImage(5, 1 << 16, 1 << 16); }},
      {"bad bytes",
       [] { return LoadImageFromBmp(5, reinterpret_cast<const std::uint8_t*>("BM"), 2); }},
      {"no source", [] { return CopyImageRect(5, 999, 0, 0, 2, 2); }},
      {"empty rectangle", [] { return CopyImageRect(5, 6, 0, 0, 0, 2); }},
  };
  for (const Case& c : cases) {
    // Each case starts with image 5 present, so the check after it shows that a failed call also
    // removes what was already held under that number.
    CreateImage(5, 2, 2);
    MakeImage(6, {"RG", "BY"});
    EXPECT_FALSE(c.make()) << c.name;
    EXPECT_EQ(FindImage(5), nullptr) << c.name;
  }
  EXPECT_FALSE(CreateImage(-1, 2, 2));
  // Number -1 and kMaxImages are both refused.
  EXPECT_FALSE(CreateImage(kMaxImages, 2, 2));
  EXPECT_FALSE(ResizeImage(999, 4, 4));
}

TEST_F(Images, CopyRectangleClipsAndLeavesTheRestBlack) {
  MakeImage(102, {"RGB", "YMW"});
  struct Case {
    int x, y, w, h;
    Grid expected;
  };
  // The target takes the rectangle's size, and any part lying outside the 3 x 2 source stays
  // black. For (-1, -1, 3, 2) the top row and left column fall outside, so R and G land at (1, 1)
  // and (2, 1).
  const Case cases[] = {
      {0, 0, 3, 2, {"RGB", "YMW"}},        {1, 1, 2, 1, {"MW"}}, {-1, -1, 3, 2, {"...", ".RG"}},
      {2, 0, 3, 3, {"B..", "W..", "..."}}, {5, 5, 2, 1, {".."}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CopyImageRect(103, 102, c.x, c.y, c.w, c.h));
    EXPECT_EQ(ReadGrid(ImageCanvas(103)), c.expected) << c.x << "," << c.y;
  }
  // Cut from itself: the number ends up holding the cut.
  ASSERT_TRUE(CopyImageRect(102, 102, 1, 0, 2, 2));
  EXPECT_EQ(ReadGrid(ImageCanvas(102)), (Grid{"GB", "MW"}));
}

TEST_F(Images, DrawImageOpaqueAndClipped) {
  MakeImage(11, {"RG", "BY"});
  struct Case {
    int x, y;
    Grid expected;
  };
  // The 3 x 3 strip starts black. At (2, -1) only the image's bottom-left B lands, in column 2 of
  // row 0; at (3, 0) and (0, -2) nothing lands.
  const Case cases[] = {
      {1, 1, {"...", ".RG", ".BY"}},  {-1, -1, {"Y..", "...", "..."}},
      {2, -1, {"..B", "...", "..."}}, {2, 2, {"...", "...", "..R"}},
      {3, 0, {"...", "...", "..."}},  {0, -2, {"...", "...", "..."}},
  };
  for (const Case& c : cases) {
    TestCanvas strip(3, 3);
    DrawImage(strip.View(), 11, c.x, c.y);
    EXPECT_EQ(strip.Read(), c.expected) << c.x << "," << c.y;
  }
  // Black pixels of an image are drawn too: it is opaque.
  MakeImage(12, {".W"});
  TestCanvas target({"RR"});
  DrawImage(target.View(), 12, 0, 0);
  // The image's black pixel overwrites the red one, so black is not treated as a key here.
  EXPECT_EQ(target.Read(), (Grid{".W"}));
}

TEST_F(Images, DrawCanvasOntoItselfOverlapping) {
  MakeImage(7, {"R..", "G..", "B.."});
  // Source and target share their pixels. The expected grid is what a copy from the untouched
  // source gives: reading R at (0, 0) and writing it to (1, 1) before (1, 1) is read would spread
  // R down the diagonal.
  DrawCanvas(ImageCanvas(7), ImageCanvas(7), 1, 1);
  EXPECT_EQ(ReadGrid(ImageCanvas(7)), (Grid{"R..", "GR.", "BG."}));

  // Onto a window over its own lower rows.
  MakeImage(7, {"R..", "G..", "B.."});
  // The target window starts at row 1, so the image shifts down one row. If rows were copied top
  // first, row 2 would receive the already overwritten R instead of G.
  DrawCanvas(Canvas{ImageCanvas(7).Row(1), 3, 2, 3}, ImageCanvas(7), 0, 0);
  EXPECT_EQ(ReadGrid(ImageCanvas(7)), (Grid{"R..", "R..", "G.."}));
}

// Two threads, each on numbers of its own, make, copy and resize images over and over
// (the meters' thread and the main thread do this): every image keeps the size and the
// colour its own thread gave it.
TEST_F(Images, ThreadsOnDifferentNumbersDoNotMeet) {
  struct Worker {
    int first;  // the thread's numbers: first, first + 1
    int size;   // its images' sides, different from the other thread's
    Colour colour;
    bool ok = true;
  };
  // Sides 7 and 13 and two different colours make any mix-up between the threads show as a wrong
  // size or a wrong colour.
  Worker workers[] = {{100, 7, Colour{0x00112233}}, {200, 13, Colour{0x00445566}}};
  auto work = [](Worker* w) {
    for (int round = 0; round < 400 && w->ok; ++round) {
      const int a = w->first, b = w->first + 1;
      w->ok = CreateImage(a, w->size, w->size);
      FillRect(ImageCanvas(a), 0, 0, w->size, w->size, w->colour);
      // Image b is a copy of a, stretched to twice its width; a uniform colour stays exact when
      // resized, so every pixel must still match.
      w->ok = w->ok && CopyImageRect(b, a, 0, 0, w->size, w->size) &&
              ResizeImage(b, w->size * 2, w->size);
      const Image* copy = FindImage(b);
      w->ok = w->ok && copy != nullptr && copy->width == w->size * 2 &&
              copy->height == w->size &&
              copy->pixels.size() == static_cast<std::size_t>(2 * w->size * w->size);
      // copy is read only while ok is still true, and ok already covers the null check above.
      for (std::size_t i = 0; w->ok && i < copy->pixels.size(); ++i)
        w->ok = copy->pixels[i] == w->colour;
    }
  };
  // The second worker runs on its own thread while this thread runs the first, so both use the
  // store at the same time.
  std::thread other(work, &workers[1]);
  work(&workers[0]);
  other.join();
  EXPECT_TRUE(workers[0].ok);
  EXPECT_TRUE(workers[1].ok);
}

TEST(Canvas, FillRectClipsAndSkipsEmptySizes) {
  struct Case {
    int x, y, w, h;
    Grid expected;
  };
  // The canvas is 4 x 3. Zero or negative sizes, and rectangles starting below the last row, draw
  // nothing; the others are clipped to the canvas.
  const Case cases[] = {
      {1, 0, 2, 2, {".WW.", ".WW.", "...."}},  {-2, -2, 3, 3, {"W...", "....", "...."}},
      {3, 2, 5, 5, {"....", "....", "...W"}},  {0, 0, 4, 0, {"....", "....", "...."}},
      {0, 0, -4, 3, {"....", "....", "...."}}, {0, 3, 4, 1, {"....", "....", "...."}},
  };
  for (const Case& c : cases) {
    TestCanvas t(4, 3);
    FillRect(t.View(), c.x, c.y, c.w, c.h, kWhite);
    EXPECT_EQ(t.Read(), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
  // Edges near the integer limits must not wrap round.
  TestCanvas t(4, 3);
  // 2147483000 + 2000 exceeds INT_MAX, and -2147483000 + 1000 still lies left of column 0, so both
  // rectangles are off the canvas.
  FillRect(t.View(), 2147483000, 0, 2000, 3, kWhite);
  FillRect(t.View(), -2147483000, 0, 1000, 3, kWhite);
  EXPECT_EQ(t.Read(), (Grid{"....", "....", "...."}));
  FillRect(Canvas{}, 0, 0, 4, 4, kWhite);  // no canvas: nothing happens
}

// A part of a canvas is a view onto the same pixels, only when it lies wholly inside.
TEST(Canvas, SubCanvasOnlyWhollyInside) {
  TestCanvas t({"RGB.", "YMW.", "...."});
  const Canvas part = SubCanvas(t.View(), 1, 0, 2, 2);
  ASSERT_TRUE(part.Valid());
  EXPECT_EQ(ReadGrid(part), (Grid{"GB", "MW"}));
  // Column 1, row 1 of the part is column 2, row 1 of the canvas.
  part.At(1, 1) = kBlack;  // the same pixels, not a copy
  EXPECT_EQ(t.Read()[1], "YM..");
  EXPECT_TRUE(SubCanvas(t.View(), 0, 0, 4, 3).Valid());
  struct Case {
    int x, y, w, h;
  };
  // Each rectangle reaches outside the canvas, is empty, or has an x + w past INT_MAX.
  const Case outside[] = {{3, 0, 2, 1}, {0, 2, 1, 2},  {-1, 0, 2, 2},        {0, -1, 1, 1},
                          {1, 1, 0, 1}, {1, 1, 1, -1}, {2147483647, 0, 2, 1}};
  for (const Case& c : outside)
    EXPECT_FALSE(SubCanvas(t.View(), c.x, c.y, c.w, c.h).Valid())
        << c.x << "," << c.y << " " << c.w << "x" << c.h;
  EXPECT_FALSE(SubCanvas(Canvas{}, 0, 0, 1, 1).Valid());
}

}  // namespace
