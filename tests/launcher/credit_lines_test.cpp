#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "launcher/credit_lines.h"
#include "pixels/images.h"

namespace {

constexpr Colour kLabel = Rgb(224, 224, 224);

// Column x of the stand-in font has a colour of its own, so a drawn pixel names
// the font column it came from. Blue 7 keeps every column off the label's grey.
Colour FontColumnColour(int x) { return Rgb(x & 0xFF, (x >> 8) + 1, 7); }

class CreditLines : public ::testing::Test {
 protected:
  TitleFont font;
  void SetUp() override {
    font = PrepareTitleFont();
    ASSERT_TRUE(CreateImage(20, 676, 10));
    const Canvas font = ImageCanvas(20);
    for (int y = 0; y < font.height; ++y)
      for (int x = 0; x < font.width; ++x) font.At(x, y) = FontColumnColour(x);
    ASSERT_TRUE(CreateImage(0, 798, 405));
    FillRect(ImageCanvas(0), 0, 0, 798, 405, kLabel);
  }

  static Colour At(int x, int y) { return ImageCanvas(0).At(x, y); }

  // First and last changed column of a row, or {-1, -1} when it is untouched.
  static std::pair<int, int> ChangedColumns(int y) {
    int first = -1, last = -1;
    for (int x = 0; x < 798; ++x)
      if (At(x, y) != kLabel) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

// Where each line stands when it is centred: its length, the base row passed,
// the first and last column of its cells, and its top and bottom rows.
struct LinePlace {
  int length, baseRow, firstColumn, lastColumn, top, bottom;
};
constexpr LinePlace kLines[] = {
    {13, 137, 316, 464, 127, 136}, {13, 164, 316, 464, 154, 163}, {21, 191, 270, 509, 181, 190},
    {9, 218, 339, 441, 208, 217},  {14, 245, 310, 469, 235, 244}, {19, 268, 282, 498, 258, 267},
};

void ExpectLineAt(const LinePlace& line, const std::string& what,
                  std::pair<int, int> (*changed)(int)) {
  for (int y = line.top; y <= line.bottom; ++y)
    EXPECT_EQ(changed(y), std::make_pair(line.firstColumn, line.lastColumn))
        << what << ", row " << y;
  EXPECT_EQ(changed(line.top - 1).first, -1) << what << ": row above the cells";
  EXPECT_EQ(changed(line.bottom + 1).first, -1) << what << ": row below the cells";
}

TEST(TitleFontMeasures, ComeFromTheirBitPatterns) {
  const TitleFont font = PrepareTitleFont();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(font.TitleFontScale), 0x3FB33333u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(font.GlyphWidth), 0x4136DB6Eu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(font.GlyphHeight), 0x41200000u);
}

TEST_F(CreditLines, CentredLinesStandOnTheLabelRows) {
  for (const LinePlace& line : kLines) {
    SetUp();
    std::vector<char16_t> text(line.length, u'A');
    text.push_back(0);
    DrawCreditLine(font, text.data(), 0, line.baseRow);
    ExpectLineAt(line, "length " + std::to_string(line.length), ChangedColumns);
  }
}

TEST_F(CreditLines, EachCharacterComesFromItsFontColumns) {
  struct Case {
    const char16_t* text;
    int sourceColumn;
  };
  const Case cases[] = {
      {u" ", 0},
      {u".", 160},
      {u"0", 183},
      {u"1", 194},
      {u"9", 286},
      {u":", 297},
      {u"A", 377},
      {u"Z", 663},
      {u"a", 377},
      {u"z", 663},
      // Characters the font does not hold are drawn as a space.
      {u"[", 0},
      {u"\x01", 0},
      {u"\x00e9", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Origin 100: the glyph cell starts at nearest(100 + 11.43) = 111; base row
    // 50 puts its rows at 40 to 49.
    DrawCreditLine(font, c.text, 100, 50);
    for (int dx = 0; dx < 11; ++dx)
      EXPECT_EQ(At(111 + dx, 40), FontColumnColour(c.sourceColumn + dx))
          << "character " << static_cast<int>(c.text[0]) << ", cell column " << dx;
    EXPECT_EQ(At(111 + 10, 49), FontColumnColour(c.sourceColumn + 10));
    EXPECT_EQ(At(110, 45), kLabel);
    EXPECT_EQ(At(122, 45), kLabel);
    EXPECT_EQ(At(115, 39), kLabel);
    EXPECT_EQ(At(115, 50), kLabel);
  }
}

TEST_F(CreditLines, CellsAdvanceByElevenOrTwelveColumns) {
  // Origin 0 would centre the line; 1 is an origin: cells at nearest(1 + i x 11.43).
  DrawCreditLine(font, u"AAAA", 1, 20);
  const int starts[] = {12, 24, 35, 47};  // 12.43, 23.86, 35.29, 46.71
  for (int start : starts) EXPECT_EQ(At(start, 15), FontColumnColour(377)) << start;
  EXPECT_EQ(At(23, 15), kLabel) << "a 12-column advance leaves the label showing between cells";
}

TEST_F(CreditLines, EmptyTextChangesNothing) {
  const std::vector<Colour> before = FindImage(0)->pixels;
  DrawCreditLine(font, u"", 0, 137);
  DrawCreditLine(font, nullptr, 0, 137);
  EXPECT_EQ(FindImage(0)->pixels, before);
}

TEST_F(CreditLines, FarOffOriginsDrawNothingAndDoNotCrash) {
  const std::vector<Colour> before = FindImage(0)->pixels;
  DrawCreditLine(font, u"ABC", 2147483000, 137);
  DrawCreditLine(font, u"ABC", -2147483000, -2147483000);
  EXPECT_EQ(FindImage(0)->pixels, before);
}

TEST_F(CreditLines, OurSixCreditTextsStandAtTheirPlaces) {
  const AssetId texts[] = {AssetId::CreditLine1, AssetId::CreditLine2, AssetId::CreditLine3,
                           AssetId::CreditLine4, AssetId::CreditLine5, AssetId::CreditLine6};
  for (AssetId id : texts) {
    if (AssetTextLength(id) == 0) GTEST_SKIP() << "credit texts are not in assets/built yet";
  }
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(AssetTextLength(texts[k]), kLines[k].length) << "credit line " << k + 1;
  DrawCreditLines(font);
  for (int k = 0; k < 6; ++k)
    ExpectLineAt(kLines[k], "credit line " + std::to_string(k + 1), ChangedColumns);
}

TEST(TitleFont, ShrinksToCellsThatTheLabelKeyNeverMatches) {
  const Asset font = GetAsset(AssetId::TitleFontPicture);
  if (font.size == 0) GTEST_SKIP() << "title_font.bmp is not in assets/built yet";
  PrepareTitleFont();
  ASSERT_EQ(ImageWidth(20), 676);
  ASSERT_EQ(ImageHeight(20), 10);
  const Canvas shrunk = ImageCanvas(20);
  int glyphPixels = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 676; ++x) {
      const Colour c = shrunk.At(x, y);
      // Every cell is copied whole: no pixel may equal the label's grey key.
      ASSERT_NE(c, kLabel) << x << "," << y;
      if (c != Rgb(231, 231, 231)) ++glyphPixels;
      if (x <= 10) {
        EXPECT_EQ(c, Rgb(231, 231, 231)) << "the space cell is background only";
      }
    }
  EXPECT_GT(glyphPixels, 0);
}

}  // namespace
