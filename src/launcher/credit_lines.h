#pragma once

// The title font's measures, set by PrepareTitleFont from their bit patterns.
struct TitleFont {
  float TitleFontScale = 0;  // 0x3FB33333, 1.4: the font is shrunk by this factor
  float GlyphWidth = 0;      // 0x4136DB6E, 16 / 1.4: a shrunk cell's width and the advance
  float GlyphHeight = 0;     // 0x41200000, 14 / 1.4 = 10
};

// Loads the title font as kImageTitleFont, shrinks it to 676 x 10 and returns its measures.
TitleFont PrepareTitleFont();
// Letters the six credit lines onto the label of the launcher picture (kImageLauncherPicture), each
// centred on it.
int DrawCreditLines(const TitleFont& font);
// Letters one line into the launcher picture with its glyphs' bottom edge on row y - 1.
// x = 0 centres the line on the label; any other x is the line's origin (the
// first glyph starts at x + GlyphWidth, rounded). Lower case is drawn in capitals;
// a character the font lacks is drawn as a space.
int DrawCreditLine(const TitleFont& font, const char16_t* text, int x, int y);
