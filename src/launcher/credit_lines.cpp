#include "launcher/credit_lines.h"

float TitleFontScale = 0;
float GlyphWidth = 0;
float GlyphHeight = 0;

void PrepareTitleFont() {}
int DrawCreditLines() { return 0; }
int DrawCreditLine(const char16_t*, int, int) { return 0; }
