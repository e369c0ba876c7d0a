/*
 * Tests the tube and bar effect by driving an EffectState and reading the screen. StartEffects
 * sets up the state, StopBars zeroes the bar angles, and then DrawTubeBackHalf and
 * DrawTubeFrontHalf are called in that order before ScreenAt or ScreenRowIs inspect pixels. The
 * ring tests walk every row listed in kRings, checking blue behind and grey in front. The bar
 * tests place 40-row flat bars at chosen angles and check which rows they cover and which bar
 * wins. The strip tests step UpdateTubeStrip or DrawEffectsFrame frame by frame and read the strip
 * image, and the last test checks FlipSpriteVertically on its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "effect_fixtures.h"
#include "effects/effect_state.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "pixels/images.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"

namespace {

// Rings are contiguous: each top is the previous top plus its rows (60+6=66, 66+12=78, up to
// 378+6=384), so together they cover rows 60 to 383 with no gap.
struct Ring {
  int top, rows, shade;
};
// Rows below the screen offset, heights and shades of the fifteen rings.
constexpr Ring kRings[] = {{60, 6, 50},    {66, 12, 98},   {78, 18, 142},  {96, 22, 180},
                           {118, 26, 212}, {144, 30, 236}, {174, 32, 250}, {206, 32, 255},
                           {238, 32, 250}, {270, 30, 236}, {300, 26, 212}, {326, 22, 180},
                           {348, 18, 142}, {366, 12, 98},  {378, 6, 50}};

// Angle 0 draws no bar (see BarCase{0, -1}), so after this call only the tube is on screen.
void StopBars(EffectState& fx) { fx.RedBarAngle = fx.BlueBarAngle = fx.GreenBarAngle = 0; }

// The parameter is the screen offset: 0 for the window, 40 for full screen.
class TubeRings : public testing::TestWithParam<int> {};

TEST_P(TubeRings, CoverTheirRowsInBlueBehindAndGreyInFront) {
  const int offset = GetParam();
  EffectState fx;
  StartEffects(fx, offset);
  StopBars(fx);
  MakeTubeSolid();
  ClearScreen(kBlack);
  DrawTubeBackHalf(fx);
  for (const Ring& ring : kRings) {
    SCOPED_TRACE(ring.top);
    const int expectedBlue = (ring.shade * 192 + 127) / 255;
    for (int y = ring.top; y < ring.top + ring.rows; ++y) {
      const Colour c = ScreenAt(0, y + offset);
      // Every ring row must be a single colour across all 640 columns, taken from column 0.
      ASSERT_TRUE(ScreenRowIs(y + offset, 0, 639, c)) << y;
      EXPECT_EQ(RedOf(c), 0);
      EXPECT_EQ(GreenOf(c), 0);
      EXPECT_NEAR(BlueOf(c), expectedBlue, 1) << y;
    }
  }
  // Rows 59 and 384 lie just outside the tube's rows 60 to 383 and must stay black.
  EXPECT_TRUE(ScreenRowIs(59 + offset, 0, 639, kBlack));
  EXPECT_TRUE(ScreenRowIs(384 + offset, 0, 639, kBlack));

  // Drawn over the back half, the front half must replace every ring row with its own grey shade.
  DrawTubeFrontHalf(fx);
  for (const Ring& ring : kRings) {
    for (int y = ring.top; y < ring.top + ring.rows; ++y) {
      ASSERT_TRUE(ScreenRowIs(y + offset, 0, 639, Rgb(ring.shade, ring.shade, ring.shade)))
          << "ring at " << ring.top << ", row " << y;
    }
  }
  EXPECT_TRUE(ScreenRowIs(59 + offset, 0, 639, kBlack));
  EXPECT_TRUE(ScreenRowIs(384 + offset, 0, 639, kBlack));
}

INSTANTIATE_TEST_SUITE_P(WindowAndFullScreen, TubeRings, testing::Values(0, 40));

// Returns a copy of the pixels so that each drawBoth result can be compared after later draws.
std::vector<Colour> ScreenPixels() { return TheScreen().pixels; }

// The texture holds every strip copy, so a ring's 26-row window shows the same
// line of text whatever the roll position's multiple of 26, the highest included.
TEST(TubeRings, ShowAWholePeriodEvenAtTheHighestRollPosition) {
  EffectState fx;
  StartEffects(fx);
  StopBars(fx);
  FillRect(ImageCanvas(kImageTubeStrip), 0, 0, 640, 16, kWhite);
  UpdateTubeStrip(fx);  // texture: 16 opaque rows, 10 transparent, over and over

  const auto drawBoth = [&fx](int rollPos) {
    ClearScreen(kBlack);
    fx.TubeRollPos = rollPos + 1;  // the back half steps it down by one
    DrawTubeBackHalf(fx);
    DrawTubeFrontHalf(fx);
    return ScreenPixels();
  };
  const std::vector<Colour> atPeriodOne = drawBoth(26);
  // Without this check, two all-black screens would pass the comparisons below trivially.
  EXPECT_NE(atPeriodOne, std::vector<Colour>(atPeriodOne.size(), kBlack));
  // 364 is 14 × 26 and the largest value TubeRollPos takes, so it must show the same window as 26.
  EXPECT_EQ(drawBoth(364), atPeriodOne);
  EXPECT_NE(drawBoth(13), atPeriodOne);  // half a period on: the pattern has moved
}

// With text only in the top 8 rows of the strip, a front ring shows it at its
// top and a back ring, drawn upside down, at its bottom.
TEST(TubeRings, BackHalfIsUpsideDown) {
  EffectState fx;
  StartEffects(fx);
  StopBars(fx);
  FillRect(ImageCanvas(kImageTubeStrip), 0, 0, 640, 8, kWhite);
  UpdateTubeStrip(fx);
  fx.TubeRollPos = 27;  // the back half uses 26: every window starts at a strip copy
  ClearScreen(kBlack);
  DrawTubeBackHalf(fx);
  EXPECT_EQ(ScreenAt(0, 206), kBlack);  // ring 8: rows 206 to 237
  // The bottom row of ring 8 carries the text, drawn in blue with no red.
  EXPECT_EQ(RedOf(ScreenAt(0, 237)), 0);
  EXPECT_GT(BlueOf(ScreenAt(0, 237)), 0);
  ClearScreen(kBlack);
  DrawTubeFrontHalf(fx);
  EXPECT_EQ(ScreenAt(0, 206), Rgb(255, 255, 255));
  EXPECT_EQ(ScreenAt(0, 237), kBlack);
}

TEST(TubeRollPosition, CountsDownFrom363AndWrapsTo364) {
  EffectState fx;
  StartEffects(fx);
  BlankAllTexts(fx);
  // Each frame steps the position down by one from 364, so frame n leaves 364 − n and frame 363
  // leaves 1.
  for (int frame = 1; frame <= 363; ++frame) DrawEffectsFrame(fx);
  EXPECT_EQ(fx.TubeRollPos, 1);
  // The step after 1 wraps to 364, not to 0.
  DrawEffectsFrame(fx);
  EXPECT_EQ(fx.TubeRollPos, 364);
  DrawEffectsFrame(fx);
  EXPECT_EQ(fx.TubeRollPos, 363);
}

struct BarCase {
  int angle;
  int top;  // -1: not drawn
};

// Readable case names in test listings and CTest.
void PrintTo(const BarCase& c, std::ostream* os) {
  *os << "angle=" << c.angle;
  // Hidden cases print "hidden" instead of the negative top.
  if (c.top < 0)
    *os << ",hidden";
  else
    *os << ",top=" << c.top;
}

class BarRows : public testing::TestWithParam<BarCase> {};

TEST_P(BarRows, SwingDownBehindAndUpInFront) {
  const BarCase bar = GetParam();
  EffectState fx;
  StartEffects(fx);
  InstallFlatBars();
  StopBars(fx);
  fx.RedBarAngle = bar.angle;
  ClearScreen(kBlack);
  DrawTubeBackHalf(fx);  // the texture is still empty: only the bars show
  DrawTubeFrontHalf(fx);
  const Colour red = Rgb(200, 0, 0);
  for (int y = 0; y < 400; ++y) {
    // A bar covers 40 rows, top to top + 39.
    const bool inBar = bar.top >= 0 && y >= bar.top && y < bar.top + 40;
    ASSERT_TRUE(ScreenRowIs(y, 0, 639, inBar ? red : kBlack)) << "row " << y;
  }
}

// Angles 0 and 180 draw nothing. Each angle below 180 lands on the same top as its mirror above
// 180 (1 and 359 at row 3, 90 and 270 at 255, 179 and 181 at 360). Which half draws the bar is
// tested separately.
INSTANTIATE_TEST_SUITE_P(Angles, BarRows,
                         testing::Values(BarCase{0, -1}, BarCase{1, 3}, BarCase{90, 255},
                                         BarCase{179, 360}, BarCase{180, -1}, BarCase{181, 360},
                                         BarCase{270, 255}, BarCase{359, 3}));

TEST(BarRows, PassBehindTheTubeOnTheWayDownAndInFrontOnTheWayUp) {
  EffectState fx;
  StartEffects(fx);
  InstallFlatBars();
  StopBars(fx);
  MakeTubeSolid();
  fx.RedBarAngle = 90;  // rows 255 to 294, inside the tube's rows 60 to 383
  ClearScreen(kBlack);
  DrawTubeBackHalf(fx);
  DrawTubeFrontHalf(fx);
  EXPECT_EQ(ScreenAt(320, 270), Rgb(236, 236, 236));  // ring 10 covers it

  fx.RedBarAngle = 270;
  ClearScreen(kBlack);
  DrawTubeBackHalf(fx);
  DrawTubeFrontHalf(fx);
  // At 270 the bar is drawn by the front half, so it lies over ring 10.
  EXPECT_EQ(ScreenAt(320, 270), Rgb(200, 0, 0));
}

struct OrderCase {
  int red, blue, green;
  Colour seen;
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  char seen[8];
  // Prints the low 24 bits as six hex digits; the 8-byte buffer holds them plus the terminator.
  std::snprintf(seen, sizeof seen, "%06X", static_cast<unsigned>(c.seen & 0xFFFFFF));
  *os << "red=" << c.red << ",blue=" << c.blue << ",green=" << c.green << ",seen=" << seen;
}

class BarOrder : public testing::TestWithParam<OrderCase> {};

// Within a half, later bars overwrite earlier ones, so green beats blue and blue beats red. Any
// bar in the front half beats every bar in the back half.
TEST_P(BarOrder, RedThenBlueThenGreenInEachHalf) {
  const OrderCase c = GetParam();
  EffectState fx;
  StartEffects(fx);
  InstallFlatBars();
  fx.RedBarAngle = c.red;
  fx.BlueBarAngle = c.blue;
  fx.GreenBarAngle = c.green;
  ClearScreen(kBlack);
  DrawTubeBackHalf(fx);
  DrawTubeFrontHalf(fx);
  EXPECT_EQ(ScreenAt(320, 270), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Overlaps, BarOrder,
    testing::Values(OrderCase{90, 90, 90, Rgb(0, 200, 0)}, OrderCase{90, 90, 0, Rgb(0, 0, 200)},
                    OrderCase{270, 270, 270, Rgb(0, 200, 0)},
                    OrderCase{270, 270, 0, Rgb(0, 0, 200)},
                    OrderCase{270, 0, 90, Rgb(200, 0, 0)}));  // in front beats behind

Colour StripAt(int x, int y) { return ImageCanvas(kImageTubeStrip).At(x, y); }

TEST(TubeStrip, FirstGlyphShowsItsFirstTwoColumnsInFrameTen) {
  EffectState fx;
  StartEffects(fx);
  BlankAllTexts(fx);
  InstallSolidTubeFont();
  fx.TubeText = u"XA" + std::u16string(60, u' ');  // position 1 is never shown
  // For nine frames the glyph has not yet scrolled in, so the strip's top row stays black.
  for (int frame = 1; frame <= 9; ++frame) DrawEffectsFrame(fx);
  for (int x = 0; x < 640; ++x) ASSERT_EQ(StripAt(x, 0), kBlack) << x;
  // On the tenth frame the first shown glyph's first two columns reach columns 638 and 639, and
  // column 637 is still black.
  DrawEffectsFrame(fx);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(StripAt(637, y), kBlack);
    EXPECT_EQ(StripAt(638, y), kWhite);
    EXPECT_EQ(StripAt(639, y), kWhite);
  }
}

TEST(TubeStrip, ControlCodesAndPositionsPastTheEndAreBlank) {
  const struct {
    std::u16string text;
    Colour seen;
  } cases[] = {{u"XA", kWhite},
               {u"X\x01", kBlack},
               {u"X\x1f", kBlack},
               {u"X", kBlack},
               // "]" is the font's last whole cell; the cells of "^" and "~" lie past its end.
               {u"X]", kWhite},
               {u"X^", kBlack},
               {u"X~", kBlack}};
  for (const auto& c : cases) {
    EffectState fx;
    StartEffects(fx);
    InstallSolidTubeFont();
    FillRect(ImageCanvas(kImageTubeStrip), 0, 0, 640, 16, kWhite);  // a blank is drawn black
    fx.TubeText = c.text;
    // Ten updates bring the second character's first columns to column 639, and row 8 lies inside
    // its 16-row cell.
    for (int frame = 1; frame <= 10; ++frame) UpdateTubeStrip(fx);
    EXPECT_EQ(StripAt(639, 8), c.seen) << static_cast<int>(c.text.back());
  }
}

TEST(TubeStrip, NewCharacterEveryEightFramesAndRestartAfterTheEnd) {
  EffectState fx;
  StartEffects(fx);
  BlankAllTexts(fx);
  fx.TubeText = u"ABC";
  // The scroll starts at 640 and drops 2 per frame: 640 − 2 × 335 = −30.
  for (int frame = 1; frame <= 335; ++frame) UpdateTubeStrip(fx);
  EXPECT_EQ(fx.TubeTextIndex, 1);
  EXPECT_EQ(fx.TubeScrollX, -30);
  UpdateTubeStrip(fx);  // -32 becomes -16
  EXPECT_EQ(fx.TubeTextIndex, 2);
  EXPECT_EQ(fx.TubeScrollX, -16);
  // Eight more frames scroll another 16 columns and move on to index 3.
  for (int frame = 337; frame <= 344; ++frame) UpdateTubeStrip(fx);
  EXPECT_EQ(fx.TubeTextIndex, 3);
  for (int frame = 345; frame <= 351; ++frame) UpdateTubeStrip(fx);
  EXPECT_EQ(fx.TubeTextIndex, 3);
  // Index 3 is the last character of "ABC"; the step past it restarts at index 1 with the scroll
  // back at 640.
  UpdateTubeStrip(fx);
  EXPECT_EQ(fx.TubeTextIndex, 1);
  EXPECT_EQ(fx.TubeScrollX, 640);
}

TEST(FlipSpriteVertically, ShowsTheSpriteUpsideDownInItsDisplayBox) {
  CreateScreenBuffer(64, 64);
  constexpr int kSprite = 500;
  CreateSprite(kSprite, 2, 4);
  const Canvas pixels = OpenSpriteDrawing(kSprite);
  FillRect(pixels, 0, 0, 2, 2, Rgb(255, 0, 0));
  FillRect(pixels, 0, 2, 2, 2, Rgb(0, 0, 255));
  CloseSpriteDrawing(kSprite);
  // Zooms the 2 × 4 sprite to a 2 × 8 display box, so each source row covers two screen rows: blue
  // on 10 to 13 and red on 14 to 17 once flipped.
  ZoomSprite(kSprite, 2, 8);

  EXPECT_EQ(FlipSpriteVertically(kSprite), 0);
  ClearScreen(kBlack);
  DisplaySpriteOnScreen(kSprite, 10, 10);
  for (int y = 10; y < 14; ++y) EXPECT_EQ(ScreenAt(10, y), Rgb(0, 0, 255)) << y;
  for (int y = 14; y < 18; ++y) EXPECT_EQ(ScreenAt(11, y), Rgb(255, 0, 0)) << y;
  // Nothing may be drawn outside rows 10 to 17.
  EXPECT_EQ(ScreenAt(10, 9), kBlack);
  EXPECT_EQ(ScreenAt(10, 18), kBlack);
  FreeSprite(kSprite);
  EXPECT_EQ(FlipSpriteVertically(kSprite), 0);  // no sprite: nothing to do
}

}  // namespace
