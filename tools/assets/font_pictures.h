#pragma once
#include <string>

#include "asset_files.h"
#include "glyph_font.h"

// The characters that carry a glyph in each font picture; every other cell is blank.
inline constexpr const char* kTitleFontCharacters =
    "!'(),-.0123456789:;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr const char* kFont16Characters = "!\"'(),.0123456789:;?ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Cells 0 to 28 of the big font, top to bottom; cell 29 stays black.
inline constexpr const char* kBigFontCells = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@?!";

// Colours of the title font's palette.
inline constexpr Colour kTitleInk = Rgb(132, 0, 0);
inline constexpr Colour kTitlePaper = Rgb(231, 231, 231);

// A title-font glyph: the system font's 7 x 7 face smoothly doubled to at most
// 14 x 14; letters and digits are moved to the cell's left edge.
Glyph TitleGlyph(const GlyphFont& system, char c);

// Each returns false and fills error when a glyph is missing or a line does not fit.
bool MakeTitleFontPicture(const GlyphFont& system, Picture* out,
                          std::string* error);  // 946 x 14, 4-bit
bool MakeFont16Picture(const GlyphFont& system, Picture* out,
                       std::string* error);  // 993 x 16, 1-bit
bool MakeBigFontPicture(const GlyphFont& big, Picture* out,
                        std::string* error);  // 64 x 2116, 1-bit
// One depacker title line: 1-bit, 18 rows, black lettering (index 0) on white
// (index 1), the system font with its rows doubled, centred.
bool MakeBannerPicture(const GlyphFont& system, const std::string& line, int width, Picture* out,
                       std::string* error);
