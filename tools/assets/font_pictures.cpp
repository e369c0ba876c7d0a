/*
 * Renders glyph fonts into 1-bit and 4-bit Pictures: the title font, the 16-pixel font, the big
 * font and banner lines. Each maker first fills a new picture with the paper index. It then looks
 * up every listed character with Find, transforms the glyph and stamps its ink. Font pictures
 * place character c in the 16-pixel cell c - 32, and a missing glyph ends the build with an error.
 */
#include "font_pictures.h"

#include <cctype>
#include <cstring>

namespace {

// On failure, *glyph is left untouched and the error names the character.
bool Find(const GlyphFont& font, char c, const Glyph** glyph, std::string* error) {
  auto it = font.find(c);
  if (it == font.end()) {
    *error = std::string("the font has no glyph for '") + c + "'";
    return false;
  }
  *glyph = &it->second;
  return true;
}

// Paints a glyph's ink into a picture with the given palette index.
void Stamp(Picture* p, const Glyph& g, int x0, int y0, std::uint32_t index) {
  // Ink is clipped at the right and bottom edges only. Paper pixels of the glyph leave the
  // picture's existing index in place.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.At(x, y) && x0 + x < p->width && y0 + y < p->height) p->At(x0 + x, y0 + y) = index;
}

}  // namespace

Glyph TitleGlyph(const GlyphFont& system, char c) {
  auto it = system.find(c);
  if (it == system.end()) return Glyph(0, 0);
  const Glyph& g = it->second;
  const bool alignLeft = std::isalnum(static_cast<unsigned char>(c));
  // Letters and digits are cropped from their first inked column, so they start at the cell's left
  // edge. Punctuation keeps its own offset.
  const int left = alignLeft ? g.LeftmostInk() : 0;
  // Only the top-left 7 x 7 is kept, so doubling gives at most 14 x 14.
  return SmoothDouble(CropGlyph(g, left, 0, 7, 7));
}

bool MakeTitleFontPicture(const GlyphFont& system, Picture* out, std::string* error) {
  std::vector<Colour> palette = {kTitleInk, kTitlePaper};
  // A 4-bit picture needs 16 entries. Index 0 is ink and index 1 is paper, which is also the fill.
  palette.resize(16, kWhite);
  *out = Picture(946, 14, 4, palette, 1);
  for (const char* c = kTitleFontCharacters; *c; ++c) {
    const Glyph* source;
    if (!Find(system, *c, &source, error)) return false;
    // Find only checks that the glyph exists. TitleGlyph does its own lookup.
    Stamp(out, TitleGlyph(system, *c), 16 * (*c - 32), 0, 0);
  }
  return true;
}

bool MakeFont16Picture(const GlyphFont& system, Picture* out, std::string* error) {
  *out = Picture(993, 16, 1, {kBlack, kWhite}, 0);
  for (const char* c = kFont16Characters; *c; ++c) {
    const Glyph* source;
    if (!Find(system, *c, &source, error)) return false;
    Stamp(out, SmoothDouble(*source), 16 * (*c - 32) + 1, 0, 1);
  }
  return true;
}

bool MakeBigFontPicture(const GlyphFont& big, Picture* out, std::string* error) {
  *out = Picture(64, 2116, 1, {kBlack, kWhite}, 0);
  // The loop stops at the string's terminating NUL. 29 cells of 70 rows use 2030 of the 2116 rows.
  for (int cell = 0; kBigFontCells[cell]; ++cell) {
    const Glyph* source;
    if (!Find(big, kBigFontCells[cell], &source, error)) return false;
    if (source->width != 8 || source->height != 7) {
      *error = std::string("big glyph '") + kBigFontCells[cell] + "' is not 8 x 7 blocks";
      return false;
    }
    // 8 x 7 blocks of 8 x 10 pixels give a 64 x 70 cell, with corners rounded by half a block.
    Stamp(out, RenderRounded(*source, 8, 10, 0.5), 0, 70 * cell, 1);
  }
  return true;
}

bool MakeBannerPicture(const GlyphFont& system, const std::string& line, int width, Picture* out,
                       std::string* error) {
  *out = Picture(width, 18, 1, {kBlack, kWhite}, 1);
  // Every character, spaces included, takes 8 pixels. For example, 40 characters (320 pixels) in
  // 334 start at x = 7.
  const int textWidth = 8 * static_cast<int>(line.size());
  if (textWidth > width) {
    *error = "banner line \"" + line + "\" is wider than " + std::to_string(width) + " pixels";
    return false;
  }
  int x = (width - textWidth) / 2;
  for (char c : line) {
    if (c != ' ') {
      const Glyph* source;
      if (!Find(system, c, &source, error)) return false;
      // Glyph rows are doubled and drawn 2 pixels below the top. Spaces skip the lookup but still
      // move x on.
      Stamp(out, ScaleNearest(*source, source->width, 2 * source->height), x, 2, 0);
    }
    x += 8;
  }
  return true;
}
