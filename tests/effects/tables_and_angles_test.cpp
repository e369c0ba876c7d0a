/*
 * Pins the tables and bar angles that StartEffects leaves in a fresh EffectState, the single step
 * of AdvanceBarAngles, and the text helpers TextCharAt, BigFontCell and UpperCasedText.
 */
#include <gtest/gtest.h>

#include "effect_fixtures.h"
#include "effects/effect_state.h"
#include "effects/effects.h"

namespace {

// One expected row of TubeRingTable: the ring's height, the running total of heights, and its
// shade.
struct RingEntry {
  int index;
  float height, totalHeight;
  int shade;
};

TEST(EffectTables, TubeRingTableHoldsTheRingHeightsAndShades) {
  EffectState fx;
  StartEffects(fx);
  // Heights rise 3, 6, 9, ... to 16 and fall back symmetrically. TotalHeight is their running sum
  // (3, 9, 18, 29, ...) up to 162 at ring 15, and entry 16 holds zeros. The shade peaks at 255 on
  // ring 8.
  const RingEntry expected[] = {{0, 0, 0, 0},       {1, 3, 3, 50},      {2, 6, 9, 98},
                                {3, 9, 18, 142},    {4, 11, 29, 180},   {5, 13, 42, 212},
                                {6, 15, 57, 236},   {7, 16, 73, 250},   {8, 16, 89, 255},
                                {9, 16, 105, 250},  {10, 15, 120, 236}, {11, 13, 133, 212},
                                {12, 11, 144, 180}, {13, 9, 153, 142},  {14, 6, 159, 98},
                                {15, 3, 162, 50},   {16, 0, 0, 0}};
  for (const RingEntry& e : expected) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(fx.TubeRingTable[e.index].Height, e.height);
    EXPECT_EQ(fx.TubeRingTable[e.index].TotalHeight, e.totalHeight);
    EXPECT_EQ(fx.TubeRingTable[e.index].Shade, e.shade);
  }
}

TEST(EffectTables, ScrollinesSliceHeightsRepeatEveryNineEntriesAndSumTo1737) {
  EffectState fx;
  StartEffects(fx);
  // One period sums to 386. Entries 0 to 35 are four periods (1544), and entries 36 to 40 add 0 +
  // 23 + 44 + 59 + 67 = 193, giving 1737.
  const float period[9] = {0, 23, 44, 59, 67, 67, 59, 44, 23};
  float running = 0;
  for (int n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    running += period[n % 9];
    EXPECT_EQ(fx.ScrollinesSliceTable[n].Height, period[n % 9]);
    EXPECT_EQ(fx.ScrollinesSliceTable[n].TotalHeight, running);
  }
  for (const int n : {0, 9, 18, 27, 36}) {
    EXPECT_EQ(fx.ScrollinesSliceTable[n].Height, 0) << n;
  }
  EXPECT_EQ(fx.ScrollinesSliceTable[8].TotalHeight, 386);
  EXPECT_EQ(fx.ScrollinesSliceTable[40].TotalHeight, 1737);
  // Entries past 40 are empty.
  for (int n = 41; n <= 64; ++n) {
    EXPECT_EQ(fx.ScrollinesSliceTable[n].Height, 0) << n;
  }
}

// The three angles start 120 apart, and the first frame is drawn before any advance.
TEST(BarAngles, StartApartAndAdvanceByOne) {
  EffectState fx;
  StartEffects(fx);
  EXPECT_EQ(fx.BlueBarAngle, 0);  // the first frame is drawn with these
  EXPECT_EQ(fx.RedBarAngle, 120);
  EXPECT_EQ(fx.GreenBarAngle, 240);
  AdvanceBarAngles(fx);
  EXPECT_EQ(fx.BlueBarAngle, 1);
  EXPECT_EQ(fx.RedBarAngle, 121);
  EXPECT_EQ(fx.GreenBarAngle, 241);
}

// An angle at 359 wraps to 1, skipping 0, so the cycle is 359 steps long. After one advance, 359
// more bring the angles back to 1, 121 and 241.
TEST(BarAngles, RunFrom1To359AndRepeatEvery359Frames) {
  EffectState fx;
  StartEffects(fx);
  AdvanceBarAngles(fx);
  for (int frame = 0; frame < 359; ++frame) {
    const int before = fx.GreenBarAngle;
    AdvanceBarAngles(fx);
    for (const int angle : {fx.BlueBarAngle, fx.RedBarAngle, fx.GreenBarAngle}) {
      ASSERT_GE(angle, 1);
      ASSERT_LE(angle, 359);
    }
    // The green angle hits 359 once in the cycle, which checks the wrap mid-run as well as at the
    // start values.
    if (before == 359) {
      EXPECT_EQ(fx.GreenBarAngle, 1);
    }
  }
  EXPECT_EQ(fx.BlueBarAngle, 1);
  EXPECT_EQ(fx.RedBarAngle, 121);
  EXPECT_EQ(fx.GreenBarAngle, 241);
}

TEST(BarAngles, Angle359BecomesOne) {
  EffectState fx;
  StartEffects(fx);
  fx.BlueBarAngle = fx.RedBarAngle = fx.GreenBarAngle = 359;
  AdvanceBarAngles(fx);
  EXPECT_EQ(fx.BlueBarAngle, 1);
  EXPECT_EQ(fx.RedBarAngle, 1);
  EXPECT_EQ(fx.GreenBarAngle, 1);
}

// Positions are 1-based; position 0, any position past the end, and every position in an empty
// text read as 0.
TEST(EffectTexts, PositionsCountFromOneAndReadZeroOutsideTheText) {
  const std::u16string text = u"AB";
  EXPECT_EQ(TextCharAt(text, 1), u'A');
  EXPECT_EQ(TextCharAt(text, 2), u'B');
  EXPECT_EQ(TextCharAt(text, 3), 0);
  EXPECT_EQ(TextCharAt(text, 0), 0);
  EXPECT_EQ(TextCharAt(u"", 1), 0);
}

TEST(EffectTexts, BigFontCellsFollowTheCharacters) {
  const struct {
    char16_t code;
    int cell;
  } cases[] = {{u'A', 0},  {u'Z', 25}, {u'@', 26}, {u'?', 27}, {u'!', 28},
               {u' ', 29}, {u'.', 29}, {u'1', 29}, {0, 29}};
  for (const auto& c : cases) {
    EXPECT_EQ(BigFontCell(c.code), c.cell) << int(c.code);
  }
}

TEST(EffectTexts, UpperCasingTouchesOnlyLetters) {
  // Only a to z change; punctuation, '@' and braces, which sit beside the letter ranges in ASCII,
  // stay as they were.
  EXPECT_EQ(UpperCasedText(u"Hello, @world! az{}"), u"HELLO, @WORLD! AZ{}");
}

}  // namespace
