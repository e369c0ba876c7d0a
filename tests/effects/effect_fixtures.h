#pragma once
#include <string>

#include "effects/effect_state.h"
#include "pixels/canvas.h"

// Small fixtures for the effects' tests: a screen, the effects set up on it,
// and stand-ins for the fonts and bars whose shapes the tests can rely on.

// Makes the screen, 640x400 for offset 0 (the window) and 640x480 for offset 40
// (the full screen), and sets the effects up on it with that offset.
void StartEffects(EffectState& fx, int offset = 0);
// All three texts made of spaces only: the tube, letters and columns show nothing.
void BlankAllTexts(EffectState& fx);

// The 16x16 font with every cell a solid white square, except the blanks
// (cell 0, the space, and cell 30) and column 0, which are black.
void InstallSolidTubeFont();
// The big font with cell 0 ("A") solid white, cell 1 ("B") a white block at
// columns 16 to 47 and rows 10 to 59 of its cell, and every other cell black.
void InstallTestBigFont();
// Flat bars: red RGB(200, 0, 0), green RGB(0, 200, 0), blue RGB(0, 0, 200),
// each shown 640x40 like the real ones.
void InstallFlatBars();
// Fills the tube texture and the strip white, so every ring is opaque all over.
void MakeTubeSolid();

Colour ScreenAt(int x, int y);
// True when every pixel of the row from x0 to x1 (inclusive) is colour.
bool ScreenRowIs(int y, int x0, int x1, Colour colour);
bool IsGrey(Colour c);  // equal channels, neither black nor white
