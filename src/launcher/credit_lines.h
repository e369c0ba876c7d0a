#pragma once

extern float TitleFontScale;  // 0x3FB33333
extern float GlyphWidth;      // 0x4136DB6E
extern float GlyphHeight;     // 0x41200000

void PrepareTitleFont();
int DrawCreditLines();
int DrawCreditLine(const char16_t* text, int x, int y);
