#include <gtest/gtest.h>

#include <cmath>

#include "bmp_fixture.h"
#include "pixel_grid.h"
#include "pixels/drawing_helpers.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"

namespace {

class Sprites : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeAllSprites();
    FreeAllImages();
    ReleaseScreenBuffer();
  }

  // A sprite drawn from rows of letters; black is transparent unless set otherwise.
  static void MakeSprite(int number, const Grid& rows) {
    ASSERT_TRUE(
        CreateSprite(number, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    PaintGrid(OpenSpriteDrawing(number), rows);
    CloseSpriteDrawing(number);
  }

  static Grid Show(int number, int width, int height, int x = 0, int y = 0) {
    TestCanvas screen(width, height, Rgb(128, 128, 128));
    DisplaySprite(screen.View(), number, x, y);
    return screen.Read();
  }

  static void FlipVertically(int number) {
    const float w = static_cast<float>(SpriteDisplayWidth(number));
    const float h = static_cast<float>(SpriteDisplayHeight(number));
    const SpriteCorner corners[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    TransformSprite(number, corners);
  }
};

TEST_F(Sprites, TransparencyIsDecidedWhenTheDrawingCloses) {
  ASSERT_TRUE(CreateSprite(26, 3, 2));
  EXPECT_EQ(Show(26, 3, 2), (Grid{"ooo", "ooo"})) << "created black: all transparent";

  Canvas canvas = OpenSpriteDrawing(26);
  ASSERT_TRUE(canvas.Valid());
  FillRect(canvas, 1, 0, 5, 1, kWhite);  // clipped to the sprite
  FillRect(canvas, 0, 1, 3, 0, kWhite);  // height 0: nothing
  EXPECT_EQ(Show(26, 3, 2), (Grid{"ooo", "ooo"})) << "still open: not yet shown";
  CloseSpriteDrawing(26);
  EXPECT_EQ(Show(26, 3, 2), (Grid{"oWW", "ooo"}));

  // Another transparent colour: white drops out, black now shows.
  SetSpriteTransparentColour(26, kWhite);
  EXPECT_EQ(Show(26, 3, 2), (Grid{".oo", "..."}));

  // Drawing back over transparent pixels makes them opaque at the close.
  canvas = OpenSpriteDrawing(26);
  FillRect(canvas, 2, 0, 1, 2, Rgb(255, 0, 0));
  CloseSpriteDrawing(26);
  EXPECT_EQ(Show(26, 3, 2), (Grid{".oR", "..R"}));
}

TEST_F(Sprites, LoadedFromBmpWithATransparentColour) {
  // A banner: black lettering on white, white set as its transparent colour.
  const auto bytes = WriteBmp(BmpFixture{1, 4, {{1, 0, 0, 1}}, {kBlack, kWhite}});
  ASSERT_TRUE(LoadSpriteFromBmp(3, bytes.data(), bytes.size()));
  EXPECT_EQ(SpriteWidth(3), 4);
  EXPECT_EQ(SpriteHeight(3), 1);
  EXPECT_EQ(Show(3, 4, 1), (Grid{"WooW"})) << "black is transparent by default";
  SetSpriteTransparentColour(3, kWhite);
  EXPECT_EQ(Show(3, 4, 1), (Grid{"o..o"}));

  const std::uint8_t junk[] = {'B', 'M', 1};
  EXPECT_FALSE(LoadSpriteFromBmp(3, junk, sizeof junk));
  EXPECT_EQ(FindSprite(3), nullptr);
}

TEST_F(Sprites, CopyHasFreshDisplayState) {
  MakeSprite(26, {"RGB", "Y.M"});
  SetSpriteTransparentColour(26, Rgb(255, 255, 0));
  ClipSprite(26, 1, 0, 2, 2);
  ZoomSprite(26, 9, 9);
  MakeSprite(27, {"W"});  // replaced by the copy

  ASSERT_TRUE(CopySprite(26, 27));
  const Sprite* copy = FindSprite(27);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->width, 3);
  EXPECT_EQ(copy->height, 2);
  EXPECT_EQ(copy->transparent, Rgb(255, 255, 0));
  EXPECT_EQ(SpriteDisplayWidth(27), 3);
  EXPECT_EQ(SpriteDisplayHeight(27), 2);
  EXPECT_FALSE(copy->transformed);
  EXPECT_EQ(Show(27, 3, 2), (Grid{"RGB", "o.M"}));
  // The source keeps its own state.
  EXPECT_EQ(SpriteDisplayWidth(26), 9);

  EXPECT_FALSE(CopySprite(500, 27));
  EXPECT_EQ(FindSprite(27), nullptr);
}

TEST_F(Sprites, ClipLimits) {
  struct Case {
    int x, y, w, h;
    int srcX, srcY, srcW, srcH;
  };
  // A 10 x 8 sprite.
  const Case cases[] = {
      {2, 3, 4, 2, 2, 3, 4, 2},    // inside
      {-5, -5, 4, 4, 0, 0, 4, 4},  // position held to 0; size kept
      {8, 6, 5, 5, 8, 6, 2, 2},    // cut at the right and bottom edges
      {12, 9, 3, 3, 10, 8, 0, 0},  // position held to the size: nothing left
      {0, 0, 10, 8, 0, 0, 10, 8},
      {0, 700, 640, 26, 0, 8, 10, 0},  // a ring window past the texture's end
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateSprite(27, 10, 8));
    const SpriteCorner corners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    TransformSprite(27, corners);
    ClipSprite(27, c.x, c.y, c.w, c.h);
    const Sprite* s = FindSprite(27);
    EXPECT_EQ(s->srcX, c.srcX);
    EXPECT_EQ(s->srcY, c.srcY);
    EXPECT_EQ(s->srcW, c.srcW);
    EXPECT_EQ(s->srcH, c.srcH);
    EXPECT_EQ(SpriteDisplayWidth(27), c.srcW) << "display size follows the clip";
    EXPECT_EQ(SpriteDisplayHeight(27), c.srcH);
    EXPECT_FALSE(s->transformed) << "the clip drops the transform";
  }
}

TEST_F(Sprites, ClippedWindowIsShown) {
  MakeSprite(26, {"RGBY", "MWRG", "BYMW"});
  ClipSprite(26, 1, 1, 2, 5);
  EXPECT_EQ(Show(26, 4, 3, 1, 0), (Grid{"oWRo", "oYMo", "oooo"}));
  ClipSprite(26, 4, 0, 2, 2);  // nothing left of the source
  EXPECT_EQ(Show(26, 2, 2), (Grid{"oo", "oo"}));
}

TEST_F(Sprites, ZoomRepeatsWholePixels) {
  MakeSprite(200, {"RG", "B."});
  ClipSprite(200, 0, 0, 2, 2);
  ZoomSprite(200, 4, 4);
  EXPECT_EQ(SpriteDisplayWidth(200), 4);
  EXPECT_EQ(SpriteDisplayHeight(200), 4);
  EXPECT_EQ(FindSprite(200)->srcW, 2) << "the source rectangle stays";
  EXPECT_EQ(Show(200, 5, 4), (Grid{"RRGGo", "RRGGo", "BBooo", "BBooo"}));

  // Squeezed: each target pixel shows the source pixel under its centre.
  MakeSprite(201, {"RGBY", "MWRG", "BYMW", "RGBY"});
  ZoomSprite(201, 2, 2);
  EXPECT_EQ(Show(201, 2, 2), (Grid{"WG", "GY"}));

  // A bar picture stretched across the screen; a zoom to height 0 shows nothing.
  MakeSprite(202, {"RRR", "BBB"});
  ZoomSprite(202, 6, 4);
  EXPECT_EQ(Show(202, 6, 4), (Grid{"RRRRRR", "RRRRRR", "BBBBBB", "BBBBBB"}));
  ZoomSprite(202, 6, 0);
  EXPECT_EQ(Show(202, 6, 1), (Grid{"oooooo"}));
  ZoomSprite(202, -6, 4);
  EXPECT_EQ(Show(202, 6, 1), (Grid{"oooooo"}));

  const SpriteCorner corners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  TransformSprite(202, corners);
  ZoomSprite(202, 3, 2);
  EXPECT_FALSE(FindSprite(202)->transformed) << "the zoom drops the transform";
}

// A zoomed or mirrored row, clipped on either side, shows in each target column
// the source column under that column's centre; a transparent column leaves the screen.
TEST_F(Sprites, ZoomedColumnsShowTheSourceUnderEachCentre) {
  struct Case {
    int srcX, srcW;  // the source rectangle's columns
    int width;       // zoomed to
    int x;           // where it is shown on a 50-pixel row
    bool mirrored;
  };
  const Case cases[] = {
      {0, 13, 40, 0, false},
      {0, 13, 40, 20, false},
      {0, 13, 40, -7, true},
      {2, 9, 5, 3, false},
      {2, 9, 5, 3, true},
      {0, 13, 1, 10, false},
      {4, 3, 640, -300, false},
      {4, 3, 640, -300, true},
      {1, 12, 12, 0, true},
      // Centres exactly on a source column's edge take the column to the right.
      {3, 6, 9, 2, false},
      {3, 6, 9, 2, true},
      {0, 4, 2, 0, false},
      {6, 4, 6, 46, false},
  };
  constexpr int kScreen = 50;
  constexpr int kTransparentColumn = 5;
  auto colourOf = [](int column) {
    return column == kTransparentColumn ? kBlack : Rgb(10 * (column + 1), 7, 3);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.srcX << "+" << c.srcW << " to " << c.width << " at " << c.x
                                    << (c.mirrored ? " mirrored" : ""));
    ASSERT_TRUE(CreateSprite(30, 13, 1));
    const Canvas pixels = OpenSpriteDrawing(30);
    for (int column = 0; column < 13; ++column) pixels.At(column, 0) = colourOf(column);
    CloseSpriteDrawing(30);
    ClipSprite(30, c.srcX, 0, c.srcW, 1);
    ZoomSprite(30, c.width, 1);
    if (c.mirrored) {
      const float w = static_cast<float>(c.width);
      const SpriteCorner corners[4] = {{w, 0}, {0, 0}, {0, 1}, {w, 1}};
      TransformSprite(30, corners);
    }
    const Colour grey = Rgb(128, 128, 128);
    TestCanvas screen(kScreen, 1, grey);
    DisplaySprite(screen.View(), 30, c.x, 0);
    for (int t = 0; t < kScreen; ++t) {
      const int i = t - c.x;  // column within the zoomed box
      Colour expected = grey;
      if (i >= 0 && i < c.width) {
        // The centre of box column i lies at (i + 1/2) * srcW / width source columns.
        int k = static_cast<int>((2 * std::int64_t{i} + 1) * c.srcW / (2 * std::int64_t{c.width}));
        if (c.mirrored) k = c.srcW - 1 - k;
        const int column = c.srcX + k;
        if (column != kTransparentColumn) expected = colourOf(column);
      }
      ASSERT_EQ(screen.pixels[t], expected) << "target column " << t;
    }
  }
}

TEST_F(Sprites, VerticallyFlippedSpriteIsDrawnUpsideDown) {
  // A ring: a clipped window zoomed to the ring's height, then flipped.
  MakeSprite(27, {"RRGG", "BBYY", "MMWW", "...."});
  ClipSprite(27, 0, 0, 4, 3);
  ZoomSprite(27, 4, 6);
  const Grid upright = Show(27, 4, 8, 0, 1);
  EXPECT_EQ(upright, (Grid{"oooo", "RRGG", "RRGG", "BBYY", "BBYY", "MMWW", "MMWW", "oooo"}));
  FlipVertically(27);
  EXPECT_EQ(Show(27, 4, 8, 0, 1),
            (Grid{"oooo", "MMWW", "MMWW", "BBYY", "BBYY", "RRGG", "RRGG", "oooo"}));
  // Clipped at the top of the screen it keeps its lower rows.
  EXPECT_EQ(Show(27, 4, 3, 0, -3), (Grid{"BBYY", "RRGG", "RRGG"}));
}

TEST_F(Sprites, MirroredLeftToRight) {
  MakeSprite(5, {"RGB"});
  const SpriteCorner corners[4] = {{3, 0}, {0, 0}, {0, 1}, {3, 1}};
  TransformSprite(5, corners);
  EXPECT_EQ(Show(5, 5, 1, 1, 0), (Grid{"oBGRo"}));
}

TEST_F(Sprites, GeneralTransformDrawsTwoTrianglesOnce) {
  // A quarter turn: the source's top edge runs down the right-hand side.
  MakeSprite(6, {"RGB", "YMW"});
  const SpriteCorner turn[4] = {{2, 0}, {2, 3}, {0, 3}, {0, 0}};
  TransformSprite(6, turn);
  EXPECT_EQ(Show(6, 3, 3), (Grid{"YRo", "MGo", "WBo"}));

  // Tinted at half intensity: a pixel on the shared diagonal blended twice would show.
  MakeSprite(7, {"WWWW", "WWWW", "WWWW", "WWWW"});
  // The shared diagonal runs through the pixel centres (0.5, 0.5), (1.5, 1.5), ...
  const SpriteCorner kite[4] = {{0, 0}, {4, 0}, {4, 4}, {-1, 4}};
  TransformSprite(7, kite);
  TestCanvas screen(6, 4, kBlack);
  DisplaySpriteTinted(screen.View(), 7, 1, 0, 128, kWhite);
  for (Colour c : screen.pixels)
    EXPECT_TRUE(c == kBlack || c == Rgb(128, 128, 128)) << std::hex << c;
  int covered = 0;
  for (Colour c : screen.pixels) covered += c != kBlack;
  EXPECT_EQ(covered, 18) << "4 x 4 pixel centres plus 2 under the slanted left edge";

  // Far-off or degenerate corners draw nothing.
  const SpriteCorner line[4] = {{0, 0}, {3, 0}, {3, 0}, {0, 0}};
  TransformSprite(7, line);
  EXPECT_EQ(Show(7, 2, 2), (Grid{"oo", "oo"}));
  const SpriteCorner wild[4] = {{-1e30f, 0}, {1e30f, 0}, {1e30f, 1e30f}, {0, 1e30f}};
  TransformSprite(7, wild);
  EXPECT_EQ(Show(7, 2, 2), (Grid{"oo", "oo"}));
}

TEST_F(Sprites, IntensityBlendExactChannels) {
  MakeSprite(27, {"W.", "WW"});
  struct Case {
    int intensity;
    Colour colour, screen, expected;
  };
  const Case cases[] = {
      // colour * a + screen * (1 - a), a = intensity / 255, rounded to nearest.
      {192, Rgb(0, 0, 250), Rgb(255, 100, 0), Rgb(63, 25, 188)},
      {192, Rgb(0, 0, 50), Rgb(0, 0, 0), Rgb(0, 0, 38)},
      {128, kWhite, kBlack, Rgb(128, 128, 128)},
      {127, kWhite, kBlack, Rgb(127, 127, 127)},
      {1, kWhite, kBlack, Rgb(1, 1, 1)},
      {254, kBlack, kWhite, Rgb(1, 1, 1)},
      {255, Rgb(236, 236, 236), Rgb(9, 200, 70), Rgb(236, 236, 236)},
      {0, kWhite, Rgb(9, 200, 70), Rgb(9, 200, 70)},
      {300, Rgb(5, 6, 7), kWhite, Rgb(5, 6, 7)},  // held to 255
  };
  for (const Case& c : cases) {
    TestCanvas screen(2, 2, c.screen);
    DisplaySpriteTinted(screen.View(), 27, 0, 0, c.intensity, c.colour);
    EXPECT_EQ(screen.pixels[0], c.expected) << "intensity " << c.intensity;
    EXPECT_EQ(screen.pixels[1], c.screen) << "transparent pixel unchanged";
    EXPECT_EQ(screen.pixels[3], c.expected);
  }
}

TEST_F(Sprites, IntensityBlendOverEveryIntensityAndScreenLevel) {
  // The blend of every intensity over every screen level, in all three channels at
  // once: one row holds every level, so the row is not of one colour (those take a
  // shortcut that IntensityBlendExactChannels covers).
  ASSERT_TRUE(CreateSprite(27, 256, 1));
  FillRect(OpenSpriteDrawing(27), 0, 0, 256, 1, kWhite);
  CloseSpriteDrawing(27);
  const Colour colour = Rgb(0, 128, 255);
  for (int intensity = 1; intensity < 255; ++intensity) {
    const double a = intensity / 255.0;
    TestCanvas screen(256, 1);
    for (int level = 0; level < 256; ++level) screen.pixels[level] = Rgb(level, 255 - level, level);
    DisplaySpriteTinted(screen.View(), 27, 0, 0, intensity, colour);
    auto blend = [a](int c, int s) { return static_cast<int>(std::lround(c * a + s * (1 - a))); };
    for (int level = 0; level < 256; ++level) {
      const Colour expected = Rgb(blend(0, level), blend(128, 255 - level), blend(255, level));
      ASSERT_EQ(screen.pixels[level], expected)
          << "intensity " << intensity << ", screen level " << level;
    }
  }
}

TEST_F(Sprites, FlippedTintedRingMatchesTheUprightOneMirrored) {
  MakeSprite(26, {"W.W.", ".W..", "..WW", "W...", ".W.W", "WW.."});
  ClipSprite(26, 0, 1, 4, 5);
  ZoomSprite(26, 4, 9);
  TestCanvas upright(4, 9, Rgb(10, 20, 30)), flipped(4, 9, Rgb(10, 20, 30));
  DisplaySpriteTinted(upright.View(), 26, 0, 0, 192, Rgb(0, 0, 212));
  FlipVertically(26);
  DisplaySpriteTinted(flipped.View(), 26, 0, 0, 192, Rgb(0, 0, 212));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 4; ++x)
      ASSERT_EQ(flipped.pixels[y * 4 + x], upright.pixels[(8 - y) * 4 + x]);
}

TEST_F(Sprites, ScreenKeepsTheOrderOfTheCalls) {
  CreateScreenBuffer(4, 2);
  ClearScreen(Rgb(0, 0, 255));
  EXPECT_EQ(ReadGrid(ScreenCanvas()), (Grid{"BBBB", "BBBB"}));
  MakeSprite(200, {"RRRR"});
  MakeImage(100, {"W.W."});
  MakeSprite(201, {".GG."});
  DisplaySpriteOnScreen(200, 0, 0);
  BlitColorKeyed(ScreenCanvas(), 100, 0, 0, kBlack);
  DisplaySpriteOnScreen(201, 0, 0);
  DisplaySpriteOnScreenTinted(200, 0, 1, 255, Rgb(255, 255, 0));
  EXPECT_EQ(ReadGrid(ScreenCanvas()), (Grid{"WGGR", "YYYY"}));
  ClearScreen(kBlack);
  EXPECT_EQ(ReadGrid(ScreenCanvas()), (Grid{"....", "...."}));

  // No display has such a size: no buffer, and drawing goes nowhere.
  CreateScreenBuffer(-640, 480);
  EXPECT_FALSE(ScreenCanvas().Valid());
  ClearScreen(kWhite);
  DisplaySpriteOnScreen(200, 0, 0);
  EXPECT_TRUE(TheScreen().pixels.empty());
}

TEST_F(Sprites, NumbersAndMissingSprites) {
  EXPECT_FALSE(CreateSprite(-1, 2, 2));
  EXPECT_FALSE(CreateSprite(kMaxSprites, 2, 2));
  EXPECT_FALSE(CreateSprite(4, 0, 2));
  EXPECT_EQ(SpriteWidth(4), 0);
  EXPECT_EQ(SpriteDisplayWidth(4), 0);
  EXPECT_FALSE(OpenSpriteDrawing(4).Valid());
  TestCanvas screen(2, 2, kWhite);
  DisplaySprite(screen.View(), 4, 0, 0);
  DisplaySprite(Canvas{}, 4, 0, 0);
  EXPECT_EQ(screen.Read(), (Grid{"WW", "WW"}));

  const int free = FreeSpriteNumber();
  ASSERT_GE(free, 0);
  ASSERT_TRUE(CreateSprite(free, 1, 1));
  EXPECT_NE(FreeSpriteNumber(), free);
}

}  // namespace
