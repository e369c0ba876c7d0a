#pragma once
#include <string>

#include "assets/object_numbers.h"

// The state shared by the demo screen's effects: scroll and text positions,
// steps, bar angles and the two wave tables. All of it is global, belongs to
// the main thread, is zero until SetUpEffects runs and is advanced frame by
// frame by the effects themselves.

// The tube texture repeats the strip every 26 rows, so a ring's 26-row window
// shows the same rows wherever it starts modulo 26. Two copies hold every such
// window: the rings read the texture from their start row modulo the period,
// and each frame letters only 52 rows instead of a texture as tall as the rings reach.
inline constexpr int kTubeStripCopies = 2;
inline constexpr int kTubeRowPeriod = 26;
inline constexpr int kTubeTextureWidth = 640;
inline constexpr int kTubeTextureHeight = kTubeStripCopies * kTubeRowPeriod;  // 52

struct TubeRing {
  float Height = 0;       // half the ring's height on the screen
  float TotalHeight = 0;  // sum of Height over the entries 1 up to this one
  int Shade = 0;          // brightness of the ring's colour, 0 to 255
};

struct ScrollinesSlice {
  float Height = 0;       // rows on the screen
  float TotalHeight = 0;  // sum of Height over the entries 0 up to this one
};

inline constexpr int kTubeRingCount = 15;        // entries 1 to 15 are filled
inline constexpr int kScrollinesSliceCount = 8;  // the scrollines read entries 1 to 8

extern int RedBarAngle;
extern int BlueBarAngle;
extern int GreenBarAngle;
extern float BarAngleStep;

extern std::u16string TubeText;
extern int TubeTextIndex;
extern int TubeScrollX;
extern int TubeScrollStep;
extern int TubeRollPos;

extern std::u16string BigText;
extern int BigTextIndex;
extern int BigScrollX;
extern int BigScrollStep;
extern int GradientScrollY;

extern std::u16string ScrollinesText;
extern int ScrollinesTextIndex;
extern int ScrollinesPos;
extern int ScrollinesStep;

extern TubeRing TubeRingTable[17];
extern ScrollinesSlice ScrollinesSliceTable[65];

// The character at a text position counted from 1; 0 outside the text.
char16_t TextCharAt(const std::u16string& text, int position);
// The text with a to z turned into A to Z (the big text is shown in capitals).
std::u16string UpperCasedText(std::u16string text);
// The length of a text in characters, as the index arithmetic uses it.
int TextLength(const std::u16string& text);
// The big font's cell for a character: A to Z give 0 to 25, "@" 26, "?" 27,
// "!" 28, every other character below "A" (and 0) the blank cell 29.
int BigFontCell(char16_t code);
// Rounds to the nearest integer, ties to even.
int RoundToInt(double value);
