// Every picture of the catalogue: stored format, palette, size after loading,
// and the layouts the drawing code relies on (font cells, bar bands, the
// level ramp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "bmp_headers.h"

namespace {

// One expected picture; only the first palette.size() stored entries are compared, so later
// entries go unchecked.
struct PictureCase {
  AssetId id;
  int width, height, bits;
  std::vector<Colour> palette;  // the entries that are fixed; empty for 24-bit
};

// Sixteen entries for the 4-bit title font: ink, paper, then white in each of the 14 slots left.
const std::vector<Colour> kTitlePalette = {Rgb(132, 0, 0), Rgb(231, 231, 231),
                                           kWhite,         kWhite,
                                           kWhite,         kWhite,
                                           kWhite,         kWhite,
                                           kWhite,         kWhite,
                                           kWhite,         kWhite,
                                           kWhite,         kWhite,
                                           kWhite,         kWhite};

const PictureCase kPictures[] = {
    {AssetId::LauncherPicture, 798, 405, 24, {}},
    {AssetId::LevelGradientPicture, 5, 112, 24, {}},
    {AssetId::TitleFontPicture, 946, 14, 4, kTitlePalette},
    {AssetId::Font16Picture, 993, 16, 1, {kBlack, kWhite}},
    {AssetId::BigFontPicture, 64, 2116, 1, {kBlack, kWhite}},
    {AssetId::RedBarPicture, 14, 41, 4, {}},
    {AssetId::GreenBarPicture, 26, 40, 4, {}},
    {AssetId::BlueBarPicture, 6, 40, 4, {}},
    {AssetId::DepackerBanner1, 382, 18, 1, {kBlack, kWhite}},
    {AssetId::DepackerBanner2, 387, 18, 1, {kBlack, kWhite}},
    {AssetId::DepackerBanner3, 485, 18, 1, {kBlack, kWhite}},
    {AssetId::DepackerBanner4, 334, 18, 1, {kBlack, kWhite}},
};

TEST(PictureAssets, StoredAsPlainBottomUpBmpOfTheirSizeDepthAndPalette) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(AssetFileName(c.id));
    const Asset a = GetAsset(c.id);
    const StoredBmp b = ReadStoredBmp(a);
    ASSERT_TRUE(b.ok) << "missing or not a BMP";
    EXPECT_EQ(b.fileSizeField, a.size);
    EXPECT_EQ(b.infoSize, 40u);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height) << "a positive height: rows stored bottom-up";
    EXPECT_EQ(b.planes, 1);
    EXPECT_EQ(b.bits, c.bits);
    EXPECT_EQ(b.compression, 0u);
    // Rows are padded to a multiple of 4 bytes: the 14-wide 4-bit red bar has 56 bits, (56 + 31) /
    // 32 * 4 = 8 bytes a row.
    const std::size_t rowBytes = (c.width * c.bits + 31) / 32 * 4;
    // The pixel rows must end the file exactly, with no gap or trailing bytes.
    EXPECT_EQ(a.size, b.pixelOffset + rowBytes * c.height);
    if (c.bits == 24) {
      EXPECT_TRUE(b.palette.empty());
    } else {
      // An indexed picture needs a full table of 2^bits entries, counted by ReadStoredBmp between
      // the 54-byte headers and the pixel offset.
      ASSERT_EQ(b.palette.size(), std::size_t{1} << c.bits);
      // Comparing as text makes a mismatch print readable RGB values.
      for (std::size_t i = 0; i < c.palette.size(); ++i)
        EXPECT_EQ(ColourText(b.palette[i]), ColourText(c.palette[i])) << "palette entry " << i;
    }
    // Loading checks that the image layer accepts this stored format and keeps its size.
    const Image* image = LoadAssetImage(c.id);
    ASSERT_NE(image, nullptr) << "the image layer does not load it";
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
  }
}

TEST(PictureAssets, LevelGradientRunsFromRedAtTheTopThroughYellowGreenAndCyan) {
  const Image* g = LoadAssetImage(AssetId::LevelGradientPicture);
  ASSERT_NE(g, nullptr);
  struct Stop {
    int first, last;
    Colour colour;
  };
  // Inclusive row ranges that must match exactly; column 2 is sampled here and RowIsUniform below
  // extends each row's check across all five columns.
  const Stop stops[] = {{0, 0, Rgb(255, 8, 0)},
                        {38, 40, Rgb(255, 255, 0)},
                        {72, 74, Rgb(8, 255, 0)},
                        {105, 107, Rgb(0, 255, 255)},
                        {111, 111, Rgb(0, 222, 255)}};
  for (const Stop& s : stops)
    for (int y = s.first; y <= s.last; ++y)
      EXPECT_EQ(ColourText(PixelAt(*g, 2, y)), ColourText(s.colour)) << "row " << y;
  for (int y = 0; y < 112; ++y) EXPECT_TRUE(RowIsUniform(*g, y)) << "row " << y;
  // Between the stops each channel moves one way only: red to yellow to green to cyan.
  for (int y = 1; y < 112; ++y) {
    // Only direction is checked between stops: green rises over rows 1 to 38, red falls over 41 to
    // 72, blue rises over 75 to 105, green falls over 108 to 111; the skipped pairs lie inside the
    // flat stops.
    const Colour a = PixelAt(*g, 0, y - 1), b = PixelAt(*g, 0, y);
    if (y <= 38) {
      EXPECT_GE(GreenOf(b), GreenOf(a)) << y;
    } else if (y > 40 && y <= 72) {
      EXPECT_LE(RedOf(b), RedOf(a)) << y;
    } else if (y > 74 && y <= 105) {
      EXPECT_GE(BlueOf(b), BlueOf(a)) << y;
    } else if (y > 107) {
      EXPECT_LE(GreenOf(b), GreenOf(a)) << y;
    }
  }
}

// Which cells of a font hold ink, and whether anything strays outside them.
std::set<int> InkedCells(const Image& image, int firstColumn, int cellWidth, int cells,
                         Colour paper) {
  // A cell counts as inked once any pixel in it, over the full image height, differs from paper;
  // cells are numbered from 0.
  std::set<int> inked;
  for (int n = 0; n < cells; ++n)
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < cellWidth; ++x)
        if (PixelAt(image, firstColumn + cellWidth * n + x, y) != paper) inked.insert(n);
  return inked;
}

std::set<int> CellsOf(const std::string& characters) {
  std::set<int> cells;
  // Cells are numbered from the space character: '!' (33) is cell 1, 'A' (65) is cell 33.
  for (char c : characters) cells.insert(c - 32);
  return cells;
}

TEST(PictureAssets, TitleFontHasGlyphsExactlyForItsCharacterSetAtTheCellsLeftEdge) {
  const Image* f = LoadAssetImage(AssetId::TitleFontPicture);
  ASSERT_NE(f, nullptr);
  const Colour ink = Rgb(132, 0, 0), paper = Rgb(231, 231, 231);
  // Only the two palette colours may appear; any other value is reported as RGB text.
  for (Colour c : f->pixels) ASSERT_TRUE(c == ink || c == paper) << ColourText(c);
  // 59 cells of 16 columns cover characters 32 to 90 ('Z') on columns 0 to 943.
  EXPECT_EQ(InkedCells(*f, 0, 16, 59, paper),
            CellsOf("!'(),-.0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // Columns 944 and 945 lie past the last cell and must stay paper.
  for (int y = 0; y < 14; ++y) {
    EXPECT_EQ(PixelAt(*f, 944, y), paper);
    EXPECT_EQ(PixelAt(*f, 945, y), paper);
  }
  for (int n = 0; n < 59; ++n) {
    const char c = static_cast<char>(32 + n);
    bool leftEdge = false;
    for (int y = 0; y < 14; ++y) {
      leftEdge = leftEdge || PixelAt(*f, 16 * n, y) == ink;
      // Glyphs use at most the first 14 of each cell's 16 columns.
      for (int x = 14; x < 16; ++x)
        EXPECT_EQ(PixelAt(*f, 16 * n + x, y), paper) << "wider than 14: " << c;
    }
    // Only letters and digits must touch column 0; punctuation may start further in.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      EXPECT_TRUE(leftEdge) << c << " does not start at column 0";
    }
  }
}

TEST(PictureAssets, Font16HasGlyphsExactlyForItsCharacterSetAndABlankCell30) {
  const Image* f = LoadAssetImage(AssetId::Font16Picture);
  ASSERT_NE(f, nullptr);
  for (Colour c : f->pixels) ASSERT_TRUE(c == kBlack || c == kWhite);
  // The leading black column shifts the cells to start at column 1: 62 cells of 16 cover columns 1
  // to 992 of the 993-wide image.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(PixelAt(*f, 0, y), kBlack) << "column 0, row " << y;
  const std::set<int> inked = InkedCells(*f, 1, 16, 62, kBlack);
  EXPECT_EQ(inked, CellsOf("!\"'(),.0123456789:;?ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // Cell 30 is '>' (32 + 30), absent from the list above, so this restates that check on its own.
  EXPECT_EQ(inked.count(30), 0u);
}

TEST(PictureAssets, BigFontHasBoldCellFillingGlyphsThenABlankCellAndBlackRows) {
  const Image* f = LoadAssetImage(AssetId::BigFontPicture);
  ASSERT_NE(f, nullptr);
  // Cells are 64 wide and stacked down the image 70 rows each: cells 0 to 25 hold A to Z, 26 to 28
  // need only some ink, 29 must be empty, and 30 cells end at row 2099.
  for (int cell = 0; cell < 30; ++cell) {
    // Bounds start past the cell so the first white pixel sets them; a blank cell leaves them as
    // they are.
    int left = 64, right = -1, top = 70, bottom = -1, ink = 0;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 64; ++x) {
        const Colour c = PixelAt(*f, x, 70 * cell + y);
        ASSERT_TRUE(c == kBlack || c == kWhite);
        if (c != kWhite) continue;
        ++ink;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    if (cell == 29) {
      EXPECT_EQ(ink, 0) << "cell 29 is blank";
    } else if (cell < 26) {
      SCOPED_TRACE(std::string("letter ") + static_cast<char>('A' + cell));
      EXPECT_LE(left, 2);
      EXPECT_GE(right, 61);
      EXPECT_LE(top, 2);
      EXPECT_GE(bottom, 67);
      // 64 * 70 * 3 / 10 = 1344 white pixels at least.
      EXPECT_GE(ink, 64 * 70 * 3 / 10) << "bold: at least 30% ink";
    } else {
      EXPECT_GT(ink, 0) << "cell " << cell;
    }
  }
  for (int y = 2100; y < 2116; ++y)
    for (int x = 0; x < 64; ++x) EXPECT_EQ(PixelAt(*f, x, y), kBlack);
}

TEST(PictureAssets, BarsCarryTheirBandColourInEveryRowOfEachBand) {
  struct Band {
    // Level n gives channel value 33 n, so level 5 is 165 and level 0 black.
    int first, last, level;  // level 0 black, 1 to 5 the shades 33 to 165
  };
  struct BarCase {
    AssetId id;
    int channel;  // 0 red, 1 green, 2 blue
    std::vector<Band> bands;
  };
  const BarCase bars[] = {
      {AssetId::RedBarPicture,
       0,
       {{0, 0, 0},
        {1, 4, 1},
        {5, 8, 2},
        {9, 13, 3},
        {14, 17, 4},
        {18, 22, 5},
        {23, 26, 4},
        {27, 30, 3},
        {31, 35, 2},
        {36, 39, 1},
        {40, 40, 0}}},
      {AssetId::GreenBarPicture,
       1,
       {{0, 4, 1},
        {5, 8, 2},
        {9, 13, 3},
        {14, 17, 4},
        {18, 21, 5},
        {22, 26, 4},
        {27, 30, 3},
        {31, 35, 2},
        {36, 39, 1}}},
      {AssetId::BlueBarPicture,
       2,
       {{0, 3, 1},
        {4, 8, 2},
        {9, 12, 3},
        {13, 16, 4},
        {17, 21, 5},
        {22, 25, 4},
        {26, 30, 3},
        {31, 34, 2},
        {35, 38, 1},
        {39, 39, 0}}},
  };
  for (const BarCase& bar : bars) {
    SCOPED_TRACE(AssetFileName(bar.id));
    const Image* image = LoadAssetImage(bar.id);
    ASSERT_NE(image, nullptr);
    // The last band must end on the last row: 41 rows for red, 40 for green and blue.
    ASSERT_EQ(image->height, bar.bands.back().last + 1);
    for (const Band& band : bar.bands)
      for (int y = band.first; y <= band.last; ++y) {
        const int v = 33 * band.level;
        // Only the bar's own channel carries the value; the other two stay 0.
        const Colour want =
            Rgb(bar.channel == 0 ? v : 0, bar.channel == 1 ? v : 0, bar.channel == 2 ? v : 0);
        EXPECT_TRUE(RowIsUniform(*image, y)) << "row " << y;
        EXPECT_EQ(ColourText(PixelAt(*image, 0, y)), ColourText(want)) << "row " << y;
      }
  }
}

TEST(PictureAssets, BannersAreBlackLetteringOnWhiteWithAWhiteRim) {
  for (AssetId id : {AssetId::DepackerBanner1, AssetId::DepackerBanner2, AssetId::DepackerBanner3,
                     AssetId::DepackerBanner4}) {
    SCOPED_TRACE(AssetFileName(id));
    const Image* b = LoadAssetImage(id);
    ASSERT_NE(b, nullptr);
    int black = 0;
    for (Colour c : b->pixels) {
      ASSERT_TRUE(c == kBlack || c == kWhite);
      black += c == kBlack;
    }
    // More black pixels than one full row of width, fewer than a third of all pixels.
    EXPECT_GT(black, b->width) << "some lettering";
    EXPECT_LT(black, b->width * b->height / 3) << "mostly white";
    // Lettering keeps off the edges, so the white frame around it reads as a banner.
    for (int x = 0; x < b->width; ++x) EXPECT_EQ(PixelAt(*b, x, 0), kWhite);
    // Both side columns must be white on every row, along with the top row above.
    for (int y = 0; y < b->height; ++y) {
      EXPECT_EQ(PixelAt(*b, 0, y), kWhite);
      EXPECT_EQ(PixelAt(*b, b->width - 1, y), kWhite);
    }
  }
}

}  // namespace
