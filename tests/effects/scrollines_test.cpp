#include <gtest/gtest.h>

#include <string>

#include "effect_fixtures.h"
#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/screen.h"

namespace {

constexpr int kColumns[] = {92, 220, 348, 476};
constexpr int kSliceTop[] = {0, 23, 67, 126, 193, 260, 319, 363};
constexpr int kSliceRows[] = {23, 44, 59, 67, 67, 59, 44, 23};

bool InColumn(int x) {
  for (const int left : kColumns) {
    if (x >= left && x < left + 64) return true;
  }
  return false;
}

// The slice (0 to 7) that covers a row below the offset, -1 below the columns.
int SliceOfRow(int row) {
  for (int j = 0; j < 8; ++j) {
    if (row >= kSliceTop[j] && row < kSliceTop[j] + kSliceRows[j]) return j;
  }
  return -1;
}

struct SliceCase {
  int offset;
  std::u16string text;  // positions 2 to 9 fill slices 1 to 8 in the first frame
  bool oddSlicesSolid;
};

// Readable case names in test listings and CTest; the text is ASCII, spaces shown as '_'.
void PrintTo(const SliceCase& c, std::ostream* os) {
  std::string text;
  for (char16_t ch : c.text) text += ch == u' ' ? '_' : static_cast<char>(ch);
  *os << "offset=" << c.offset << ",text=" << text
      << (c.oddSlicesSolid ? ",odd_solid" : ",even_solid");
}

class ScrollinesColumns : public testing::TestWithParam<SliceCase> {};

// Solid letters in every other slice make the slices' rows visible: a solid
// slice shows the red-to-yellow gradient, a blank one leaves the screen black.
TEST_P(ScrollinesColumns, FourColumnsOfEightSlicesAtTheirRows) {
  const SliceCase c = GetParam();
  EffectState fx;
  StartEffects(fx, c.offset);
  InstallTestBigFont();
  fx.ScrollinesText = c.text + std::u16string(20, u' ');
  ClearScreen(kBlack);
  DrawScrollines(fx);

  for (int y = 0; y < ScreenCanvas().height; ++y) {
    const int slice = SliceOfRow(y - c.offset);
    const bool solid = slice >= 0 && (slice % 2 == 0) == c.oddSlicesSolid;
    for (int x = 0; x < 640; ++x) {
      const Colour p = ScreenAt(x, y);
      if (solid && InColumn(x)) {
        ASSERT_TRUE(RedOf(p) == 255 && BlueOf(p) == 0) << x << "," << y << " slice " << slice + 1;
      } else {
        ASSERT_EQ(p, kBlack) << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, ScrollinesColumns,
                         testing::Values(SliceCase{0, u"XA A A A ", true},
                                         SliceCase{0, u"X A A A A", false},
                                         SliceCase{40, u"XA A A A ", true},
                                         SliceCase{40, u"X A A A A", false}));

TEST(ScrollinesMotion, FirstCharacterAfter35FramesThenEvery18) {
  EffectState fx;
  StartEffects(fx);
  BlankAllTexts(fx);
  for (int frame = 1; frame <= 34; ++frame) DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 1);
  EXPECT_EQ(fx.ScrollinesPos, -136);
  DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 2);
  EXPECT_EQ(fx.ScrollinesPos, -70);
  for (int frame = 36; frame <= 52; ++frame) DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 2);
  DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 3);
  EXPECT_EQ(fx.ScrollinesPos, -70);
  for (int frame = 54; frame <= 71; ++frame) DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 4);
}

// After the end of the text the letters restart 400 rows down the column, so
// the upper slices show the bare gradient.
TEST(ScrollinesMotion, RestartsAfterTheEndOfTheText) {
  EffectState fx;
  StartEffects(fx);
  InstallTestBigFont();
  fx.ScrollinesText = u"   ";
  for (int frame = 1; frame <= 70; ++frame) DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 3);
  DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 1);
  EXPECT_EQ(fx.ScrollinesPos, 400);

  ClearScreen(kBlack);
  DrawScrollines(fx);  // letters from row 470 of the column down
  for (int y = 0; y < 260; ++y) {
    for (const int left : kColumns) {
      for (int x = left; x < left + 64; ++x) ASSERT_NE(ScreenAt(x, y), kBlack) << x << "," << y;
    }
  }
  EXPECT_EQ(ScreenAt(100, 370), kBlack);  // slice 8: the leading blanks

  for (int frame = 73; frame <= 205; ++frame) DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 1);
  EXPECT_EQ(fx.ScrollinesPos, -136);
  DrawScrollines(fx);
  EXPECT_EQ(fx.ScrollinesTextIndex, 2);
  EXPECT_EQ(fx.ScrollinesPos, -70);
}

}  // namespace
