#include <gtest/gtest.h>

#include "effect_fixtures.h"
#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/images.h"
#include "pixels/screen.h"

namespace {

Colour GradientRow(int row) {
  return ImageCanvas(kImageBigGradient).At(0, ((row % 400) + 400) % 400);
}

class BigLetterBand : public testing::TestWithParam<int> {};

// A "B" of the test font is a white block inside its cell: enlarged, its inside
// shows the gradient, its smoothed edge a grey rim, and the rest is see-through.
TEST_P(BigLetterBand, LettersAreCutFromTheGradientWithGreyRims) {
  const int offset = GetParam();
  EffectState fx;
  StartEffects(fx, offset);
  InstallTestBigFont();
  fx.BigText = u"XB" + std::u16string(20, u' ');  // letter 1 at x = 0, the rest blank
  ClearScreen(kBlack);
  DrawBigLetterScroller(fx);  // the first frame paints the gradient at offset 400

  for (int y = 0; y < 64 + offset; ++y) ASSERT_TRUE(ScreenRowIs(y, 0, 639, kBlack)) << y;
  for (int y = 384 + offset; y < ScreenCanvas().height; ++y)
    ASSERT_TRUE(ScreenRowIs(y, 0, 639, kBlack)) << y;

  int grey = 0, gradient = 0;
  for (int r = 0; r < 320; ++r) {
    const int y = 64 + offset + r;
    for (int x = 0; x < 640; ++x) {
      const Colour c = ScreenAt(x, y);
      if (c == kBlack) continue;
      ASSERT_LT(x, 320) << "only letter 1 is solid";
      if (IsGrey(c)) {
        ++grey;
      } else {
        ASSERT_EQ(c, GradientRow(r)) << x << "," << r;
        ++gradient;
      }
    }
  }
  // The block spans columns 80 to 239 and rows of about 46 to 274 of the band.
  EXPECT_EQ(ScreenAt(160, 64 + offset + 160), GradientRow(160));
  EXPECT_EQ(ScreenAt(60, 64 + offset + 160), kBlack);
  EXPECT_EQ(ScreenAt(160, 64 + offset + 20), kBlack);
  EXPECT_GT(gradient, 150 * 220);
  EXPECT_GT(grey, 2 * (160 + 228));  // a rim all round
  EXPECT_LT(grey, 12 * (160 + 228));
}

INSTANTIATE_TEST_SUITE_P(WindowAndFullScreen, BigLetterBand, testing::Values(0, 40));

// Letters cut by the band's edges keep their place: the "B" blocks (cell columns
// 80 to 239 when enlarged) of three letters at -160, 160 and 480 show the gradient
// at 0-79, 240-399 and 560-639; their black surroundings leave the screen as it was.
TEST(BigLetterEdges, LettersCutByTheBandEdgesKeepTheirPlace) {
  EffectState fx;
  StartEffects(fx);
  InstallTestBigFont();
  fx.BigText = u"XBBB" + std::u16string(20, u' ');
  fx.BigScrollX = -480;
  const Colour before = Rgb(9, 9, 9);
  FillRect(ScreenCanvas(), 0, 0, 640, 400, before);
  DrawBigLetterScroller(fx);

  const int r = 160;  // a band row through the blocks
  const Colour gradient = GradientRow(r - fx.GradientScrollY);
  for (const int x : {0, 40, 75, 245, 320, 395, 565, 600, 639})
    EXPECT_EQ(ScreenAt(x, 64 + r), gradient) << x;
  for (const int x : {85, 120, 200, 235, 405, 450, 555})
    EXPECT_EQ(ScreenAt(x, 64 + r), before) << x;
  EXPECT_TRUE(ScreenRowIs(64 + 20, 0, 639, before)) << "above the blocks";
}

struct GradientCase {
  int before, used;
};

// Readable case names in test listings and CTest.
void PrintTo(const GradientCase& c, std::ostream* os) {
  *os << "before=" << c.before << ",used=" << c.used;
}

class GradientScroll : public testing::TestWithParam<GradientCase> {};

TEST_P(GradientScroll, BandRowShowsGradientRowMinusTheOffset) {
  const GradientCase c = GetParam();
  EffectState fx;
  StartEffects(fx);
  InstallTestBigFont();
  fx.BigText = std::u16string(20, u'A');  // solid letters: the band is all gradient
  fx.GradientScrollY = c.before;
  ClearScreen(kBlack);
  DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.GradientScrollY, c.used);
  for (int r = 0; r < 320; ++r) {
    ASSERT_TRUE(ScreenRowIs(64 + r, 0, 639, GradientRow(r - c.used))) << "band row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, GradientScroll,
                         testing::Values(GradientCase{4, 0},  // 0 stays 0 for its frame
                                         GradientCase{0, 400}, GradientCase{104, 100},
                                         GradientCase{400, 396}));

TEST(BigLetterMotion, NewLetterEveryTwentyFrames) {
  EffectState fx;
  StartEffects(fx);
  BlankAllTexts(fx);
  for (int frame = 1; frame <= 19; ++frame) DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 1);
  EXPECT_EQ(fx.BigScrollX, -624);
  DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 2);
  EXPECT_EQ(fx.BigScrollX, -320);
  for (int frame = 21; frame <= 40; ++frame) DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 3);
  EXPECT_EQ(fx.BigScrollX, -320);
}

// After the end of the text the letters restart off the band's right edge: the
// band shows the bare gradient for 21 frames, then the blank cells slide in.
TEST(BigLetterMotion, RestartsAfterTheEndOfTheText) {
  EffectState fx;
  StartEffects(fx);
  InstallTestBigFont();
  fx.BigText = u"A  ";
  for (int frame = 1; frame <= 59; ++frame) DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 3);
  DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 1);
  EXPECT_EQ(fx.BigScrollX, 640);

  for (int frame = 61; frame <= 81; ++frame) {
    ClearScreen(kBlack);
    DrawBigLetterScroller(fx);
    for (int y = 64; y < 384; ++y) {
      for (int x = 0; x < 640; ++x)
        ASSERT_NE(ScreenAt(x, y), kBlack) << frame << ": " << x << "," << y;
    }
  }
  ClearScreen(kBlack);
  DrawBigLetterScroller(fx);  // frame 82: the first blank cell reaches x = 624
  EXPECT_EQ(ScreenAt(623, 200), GradientRow(200 - 64 - fx.GradientScrollY));
  EXPECT_EQ(ScreenAt(624, 200), kBlack);

  for (int frame = 83; frame <= 139; ++frame) DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 1);
  EXPECT_EQ(fx.BigScrollX, -624);
  DrawBigLetterScroller(fx);
  EXPECT_EQ(fx.BigTextIndex, 2);
  EXPECT_EQ(fx.BigScrollX, -320);
}

}  // namespace
