/*
 * Checks the BMP decoder from start to finish. Each test builds a small file with WriteBmp,
 * sometimes overwrites one header field with Put16 or Put32, and hands the bytes to DecodeBmp
 * through the local Decode wrapper or to ProbeBmp. A good decode is judged by the BmpInfo fields
 * and by the pixel vector, which holds rows top first whatever the file's row order. A failure is
 * judged by the BmpStatus it returns and by the pixel vector being left empty. One test reads a
 * built-in asset and skips itself when that asset has no bytes.
 */
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "bmp_fixture.h"
#include "pixels/bmp.h"

namespace {

// Passes the vector's own data and size, so a test that cuts the vector decides exactly how many
// bytes the decoder may read.
BmpStatus Decode(const std::vector<std::uint8_t>& bytes, BmpInfo* info, std::vector<Colour>* px) {
  return DecodeBmp(bytes.data(), bytes.size(), info, px);
}

// The title font's palette: 0 glyph, 1 background, the rest white.
std::vector<Colour> TitleFontPalette() {
  // Sixteen entries fill a whole 4-bit palette, so indices 2 to 15 decode as white; the index 2 at
  // the end of the fixture's second row relies on this.
  std::vector<Colour> palette(16, kWhite);
  palette[0] = Rgb(132, 0, 0);
  palette[1] = Rgb(231, 231, 231);
  return palette;
}

TEST(Bmp, FourBitPaletteGivesItsColours) {
  // Five 4-bit pixels take three bytes a row, padded to four. Index 1 gives the background, 0 the
  // glyph and 2 white, which is the expected vector below.
  BmpFixture f{4, 5, {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 2}}, TitleFontPalette()};
  BmpInfo info;
  std::vector<Colour> px;
  ASSERT_EQ(Decode(WriteBmp(f), &info, &px), BmpStatus::Ok);
  EXPECT_EQ(info.width, 5);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(info.bitsPerPixel, 4);
  const Colour back = Rgb(231, 231, 231), glyph = Rgb(132, 0, 0);
  // Row 0 of the result is the fixture's first row: {1, 0, 1, 1, 1} maps to back, glyph, back,
  // back, back.
  EXPECT_EQ(px, (std::vector<Colour>{back, glyph, back, back, back,  //
                                     back, back, glyph, back, kWhite}));
}

TEST(Bmp, TitleFontAssetBackground) {
  const Asset asset = GetAsset(AssetId::TitleFontPicture);
  if (asset.size == 0) GTEST_SKIP() << "title_font.bmp is not built into this tree yet";
  BmpInfo info;
  std::vector<Colour> px;
  ASSERT_EQ(DecodeBmp(asset.data, asset.size, &info, &px), BmpStatus::Ok);
  EXPECT_EQ(info.bitsPerPixel, 4);
  // ASSERT rather than EXPECT, because the loop below indexes px with these sizes and a wrong size
  // would read out of range.
  ASSERT_EQ(info.width, 946);
  ASSERT_EQ(info.height, 14);
  // The last two columns are background only.
  for (int y = 0; y < 14; ++y) {
    // The result is row-major, so y * 946 + 944 is column 944 of row y; columns 944 and 945 are
    // the last two of a 946-wide picture.
    EXPECT_EQ(px[y * 946 + 944], Rgb(231, 231, 231)) << "row " << y;
    EXPECT_EQ(px[y * 946 + 945], Rgb(231, 231, 231)) << "row " << y;
  }
}

TEST(Bmp, OneBitPicturesTakeTheirTwoPaletteColours) {
  // Ten pixels wide: the row runs into a second byte.
  BmpFixture f{
      1, 10, {{0, 1, 1, 0, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 0, 0, 1, 0, 1}}, {kBlack, kWhite}};
  // Ten 1-bit pixels take two bytes a row, padded to four; the second byte uses only its top two
  // bits.
  BmpInfo info;
  std::vector<Colour> px;
  ASSERT_EQ(Decode(WriteBmp(f), &info, &px), BmpStatus::Ok);
  // Index 0 maps to palette entry 0 and index 1 to entry 1, so with {kBlack, kWhite} the expected
  // colour follows the fixture's bit.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(px[y * 10 + x], f.rows[y][x] ? kWhite : kBlack) << x << "," << y;

  // A banner's palette the other way round: black lettering on white.
  f.palette = {Rgb(10, 20, 30), Rgb(200, 210, 220)};
  // The same bits with a new palette: px[0] and px[1] come from indices 0 and 1, which shows the
  // colours are taken from the file's palette, not fixed as black and white.
  ASSERT_EQ(Decode(WriteBmp(f), &info, &px), BmpStatus::Ok);
  EXPECT_EQ(px[0], Rgb(10, 20, 30));
  EXPECT_EQ(px[1], Rgb(200, 210, 220));
}

TEST(Bmp, RowZeroIsTheTopRowBothWays) {
  const Colour top = Rgb(1, 2, 3), middle = Rgb(40, 50, 60), bottom = Rgb(250, 128, 7);
  for (const bool topDown : {false, true}) {
    // Width 3 at 24 bits: rows carry 3 bytes of padding.
    BmpFixture f{24, 3, {{top, top, top}, {middle, middle, middle}, {bottom, bottom, bottom}}, {}};
    f.topDown = topDown;
    BmpInfo info;
    std::vector<Colour> px;
    ASSERT_EQ(Decode(WriteBmp(f), &info, &px), BmpStatus::Ok);
    EXPECT_EQ(info.topDown, topDown);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(px[0], top);
    // With width 3, index 4 is column 1 of row 1 and index 8 is column 2 of row 2, so the checks
    // touch every row.
    EXPECT_EQ(px[4], middle);
    EXPECT_EQ(px[8], bottom);
    // A 24-bit file carries no palette, so info.palette stays empty.
    EXPECT_TRUE(info.palette.empty());
  }
}

TEST(Bmp, EightBitWithShortPalette) {
  BmpFixture f{8, 3, {{0, 1, 2}}, {kBlack, kWhite, kMagenta}};
  // Writes a palette of only three entries, so the valid indices are 0 to 2.
  f.coloursUsed = 3;
  BmpInfo info;
  std::vector<Colour> px;
  ASSERT_EQ(Decode(WriteBmp(f), &info, &px), BmpStatus::Ok);
  EXPECT_EQ(px, (std::vector<Colour>{kBlack, kWhite, kMagenta}));

  // Index 3 lies past the three colours.
  f.rows = {{0, 3, 1}};
  // A bad index fails the whole decode instead of falling back to some colour, and no pixels
  // decoded before it are kept.
  ASSERT_EQ(Decode(WriteBmp(f), &info, &px), BmpStatus::BadPaletteIndex);
  EXPECT_TRUE(px.empty());
}

TEST(Bmp, LastRowWithoutPaddingIsAccepted) {
  BmpFixture f{24, 1, {{kWhite}, {kMagenta}}, {}};
  std::vector<std::uint8_t> bytes = WriteBmp(f);
  // At width 1 and 24 bits, each row is 3 colour bytes plus 1 padding byte. A bottom-up file
  // stores the top row last, so its padding is the file's final byte.
  bytes.resize(bytes.size() - 1);  // the top row's padding byte
  BmpInfo info;
  std::vector<Colour> px;
  ASSERT_EQ(Decode(bytes, &info, &px), BmpStatus::Ok);
  // The row's three colour bytes are all there, so the decoder needs only the bytes it reads, not
  // the trailing padding.
  EXPECT_EQ(px, (std::vector<Colour>{kWhite, kMagenta}));
}

TEST(Bmp, EveryTruncationFailsCleanly) {
  BmpFixture f{4, 5, {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 2}}, TitleFontPalette()};
  const std::vector<std::uint8_t> bytes = WriteBmp(f);
  // Sizes run from 0 up to two bytes short of the whole file. The size one byte short drops only
  // padding and is accepted, as the test above shows.
  for (std::size_t size = 0; size < bytes.size() - 1; ++size) {
    // A copy of exactly that size, so that the sanitizers see any read past it.
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + size);
    BmpInfo info;
    std::vector<Colour> px;
    const BmpStatus status = Decode(cut, &info, &px);
    // Every cut reports Truncated, whether it falls in the headers, the palette or the pixels.
    EXPECT_EQ(status, BmpStatus::Truncated) << size;
    EXPECT_TRUE(px.empty());
  }
  BmpInfo info;
  // Null data with size 0 also counts as truncated.
  EXPECT_EQ(ProbeBmp(nullptr, 0, &info), BmpStatus::Truncated);
}

TEST(Bmp, ForgedHeadersGiveTheirStatus) {
  struct Case {
    const char* name;
    std::size_t at;
    int width;  // 2 or 4 bytes
    std::uint32_t value;
    BmpStatus expected;
  };
  // Each case overwrites one field of a good 5 x 2 file, so the status comes from that field
  // alone. Height 3 asks for a third row the file lacks. Height 0x80000000 is INT_MIN as a signed
  // 32-bit value. 17 colours is more than the 16 a 4-bit picture can index.
  const Case cases[] = {
      {"signature", 0, 2, 0x4D43, BmpStatus::BadSignature},
      {"core header", kBmpHeaderSizeAt, 4, 12, BmpStatus::UnsupportedHeader},
      {"planes", kBmpPlanesAt, 2, 2, BmpStatus::UnsupportedHeader},
      {"16 bits", kBmpBitsAt, 2, 16, BmpStatus::UnsupportedDepth},
      {"32 bits", kBmpBitsAt, 2, 32, BmpStatus::UnsupportedDepth},
      {"0 bits", kBmpBitsAt, 2, 0, BmpStatus::UnsupportedDepth},
      {"RLE8", kBmpCompressionAt, 4, 1, BmpStatus::UnsupportedCompression},
      {"bit fields", kBmpCompressionAt, 4, 3, BmpStatus::UnsupportedCompression},
      {"width 0", kBmpWidthAt, 4, 0, BmpStatus::BadSize},
      {"negative width", kBmpWidthAt, 4, 0xFFFFFFFF, BmpStatus::BadSize},
      {"height 0", kBmpHeightAt, 4, 0, BmpStatus::BadSize},
      {"height INT_MIN", kBmpHeightAt, 4, 0x80000000, BmpStatus::BadSize},
      {"width past the cap", kBmpWidthAt, 4, 0x7FFFFFFF, BmpStatus::TooLarge},
      {"height past the cap", kBmpHeightAt, 4, 0x01000001, BmpStatus::TooLarge},
      {"top-down past the cap", kBmpHeightAt, 4, 0x90000000, BmpStatus::TooLarge},
      {"17 palette entries", kBmpColoursUsedAt, 4, 17, BmpStatus::BadSize},
      {"pixels past the end", kBmpPixelOffsetAt, 4, 0xFFFFFFF0, BmpStatus::Truncated},
      {"rows past the end", kBmpHeightAt, 4, 3, BmpStatus::Truncated},
  };
  BmpFixture f{4, 5, {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 2}}, TitleFontPalette()};
  const std::vector<std::uint8_t> good = WriteBmp(f);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    // The signature, planes and bits fields are 16 bits wide; the rest are 32.
    if (c.width == 2)
      Put16(bytes, c.at, static_cast<std::uint16_t>(c.value));
    else
      Put32(bytes, c.at, c.value);
    BmpInfo info;
    std::vector<Colour> px;
    EXPECT_EQ(Decode(bytes, &info, &px), c.expected) << c.name;
    EXPECT_TRUE(px.empty()) << c.name;
    // Every status used here has non-empty text.
    EXPECT_STRNE(BmpStatusText(c.expected), "") << c.name;
  }
}

TEST(Bmp, ProbeReadsHeadersWithoutPixels) {
  BmpFixture f{1, 10, {{0, 1, 1, 0, 0, 0, 0, 0, 1, 0}}, {kBlack, kWhite}};
  std::vector<std::uint8_t> bytes = WriteBmp(f);
  BmpInfo info;
  // ProbeBmp takes no pixel vector; it fills width, height and palette from the headers alone.
  ASSERT_EQ(ProbeBmp(bytes.data(), bytes.size(), &info), BmpStatus::Ok);
  EXPECT_EQ(info.width, 10);
  EXPECT_EQ(info.height, 1);
  EXPECT_EQ(info.palette, (std::vector<Colour>{kBlack, kWhite}));
}

}  // namespace
