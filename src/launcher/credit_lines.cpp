#include "launcher/credit_lines.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

#include "assets/assets.h"
#include "assets/object_numbers.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"

namespace {

// Faithful: the measures are kept as single-precision bit patterns:
// 0x3FB33333 = 1.39999998, 0x4136DB6E = 11.4285717, 0x41200000 = 10.
constexpr std::uint32_t kTitleFontScaleBits = 0x3FB33333;
constexpr std::uint32_t kGlyphWidthBits = 0x4136DB6E;
constexpr std::uint32_t kGlyphHeightBits = 0x41200000;
// The stored measures are the single-precision quotients of the font's cell size.
static_assert(16.0f / std::bit_cast<float>(kTitleFontScaleBits) ==
              std::bit_cast<float>(kGlyphWidthBits));
static_assert(14.0f / std::bit_cast<float>(kTitleFontScaleBits) ==
              std::bit_cast<float>(kGlyphHeightBits));

// The title font holds the characters from space to "Z", one 16-pixel cell each.
constexpr char16_t kFirstGlyph = u' ';
constexpr char16_t kLastGlyph = u'Z';
constexpr int kFontCellHeight = 14;

constexpr double kLabelCentre = 390.0;
// The label's own colour: it matches no pixel of the shrunk font, so every
// glyph cell is copied whole, its light background included.
constexpr Colour kLabelColour = Rgb(224, 224, 224);

constexpr int kLineCount = 6;
constexpr AssetId kCreditTexts[kLineCount] = {AssetId::CreditLine1, AssetId::CreditLine2,
                                              AssetId::CreditLine3, AssetId::CreditLine4,
                                              AssetId::CreditLine5, AssetId::CreditLine6};
// The rows the lines stand on: just above each of the label's five ruled lines,
// and in the band below the last one.
constexpr int kBaseRows[kLineCount] = {137, 164, 191, 218, 245, 268};

// Round to nearest, ties to even. Positions are held to +-2^30, far off any
// picture, so that a far-off origin clips instead of overflowing.
int Nearest(double v) {
  constexpr double kFarOff = 1 << 30;
  const double r = std::nearbyint(v);
  if (r >= kFarOff) return static_cast<int>(kFarOff);
  if (r <= -kFarOff) return -static_cast<int>(kFarOff);
  return static_cast<int>(r);
}

char16_t FontCharacter(char16_t c) {
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return (c < kFirstGlyph || c > kLastGlyph) ? kFirstGlyph : c;
}

int TextLength(const char16_t* text) {
  int n = 0;
  while (text[n] != 0 && n < INT_MAX) ++n;
  return n;
}

}  // namespace

TitleFont PrepareTitleFont() {
  const TitleFont measures{std::bit_cast<float>(kTitleFontScaleBits),
                           std::bit_cast<float>(kGlyphWidthBits),
                           std::bit_cast<float>(kGlyphHeightBits)};
  const Asset font = GetAsset(AssetId::TitleFontPicture);
  if (!LoadImageFromBmp(kImageTitleFont, font.data, font.size)) return measures;
  const double scale = measures.TitleFontScale;
  ResizeImage(kImageTitleFont, Nearest(ImageWidth(kImageTitleFont) / scale),
              Nearest(kFontCellHeight / scale));
  return measures;
}

int DrawCreditLines(const TitleFont& font) {
  for (int k = 0; k < kLineCount; ++k)
    DrawCreditLine(font, AssetText(kCreditTexts[k]), 0, kBaseRows[k]);
  return 0;
}

int DrawCreditLine(const TitleFont& font, const char16_t* text, int x, int y) {
  if (text == nullptr) return 0;
  const Canvas picture = ImageCanvas(kImageLauncherPicture);
  const double advance = font.GlyphWidth;
  const int n = TextLength(text);
  const int w = Nearest(n * advance);
  if (x == 0) x = Nearest(kLabelCentre - advance - (w / 2));
  const int cellWidth = Nearest(advance);
  const int cellHeight = Nearest(font.GlyphHeight);
  const int top = Nearest(y - double{font.GlyphHeight});
  // Faithful: glyphs count from 1, so the first one stands one advance right of x.
  for (int i = 1; i <= n; ++i) {
    const int code = FontCharacter(text[i - 1]);
    CopyImageRect(kImageTitleGlyph, kImageTitleFont, Nearest((code - kFirstGlyph) * advance), 0,
                  cellWidth, cellHeight);
    BlitColorKeyed(picture, kImageTitleGlyph, Nearest(i * advance + x), top, kLabelColour);
  }
  return 0;
}
