#pragma once
#include <string>
#include <vector>

#include "assets/object_numbers.h"
#include "pixels/colour.h"

// The state shared by the demo screen's effects: scroll and text positions,
// steps, bar angles and the two wave tables. It belongs to the main thread, is
// zero until SetUpEffects fills it and is advanced frame by frame by the effects
// themselves.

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

// An enlarged big-font letter, kept while it crosses the band: a cell always
// enlarges to the same pixels, and the smoothing enlargement is what a frame would
// otherwise spend most on. With it go its ink runs: the stretches of each row that
// are not plain black, the only ones that change the screen.
struct InkRun {
  int start, end;  // columns start .. end - 1
};
struct EnlargedLetter {
  int cell = -1;
  unsigned last_used = 0;
  std::vector<Colour> pixels;
  std::vector<InkRun> runs;   // row after row
  std::vector<int> row_runs;  // row r's runs: row_runs[r] .. row_runs[r + 1] - 1
};
// At most three letters show at once; a few more slots keep doubled letters cheap.
inline constexpr int kEnlargedLetterSlots = 6;

// Everything the effects keep from frame to frame. The driver owns one and hands
// it to every effect step; a test or a tool makes its own.
struct EffectState {
  // Where the demo's 400 rows start on the screen (0 in the window, 40 in the full
  // screen): given at set-up, read by every effect that draws.
  int ScreenYOffset = 0;

  int RedBarAngle = 0;
  int BlueBarAngle = 0;
  int GreenBarAngle = 0;
  float BarAngleStep = 0;

  std::u16string TubeText;
  int TubeTextIndex = 0;
  int TubeScrollX = 0;
  int TubeScrollStep = 0;
  int TubeRollPos = 0;

  std::u16string BigText;
  int BigTextIndex = 0;
  int BigScrollX = 0;
  int BigScrollStep = 0;
  int GradientScrollY = 0;

  std::u16string ScrollinesText;
  int ScrollinesTextIndex = 0;
  int ScrollinesPos = 0;
  int ScrollinesStep = 0;

  // Faithful: both tables are read from entry 1 (the tube's entry 0 stays empty,
  // entry 16 is read and draws nothing) and are larger than what is ever filled.
  TubeRing TubeRingTable[17] = {};
  ScrollinesSlice ScrollinesSliceTable[65] = {};

  // Working storage of the drawing, kept so that a frame allocates nothing.
  EnlargedLetter enlargedLetters[kEnlargedLetterSlots];
  unsigned enlargeClock = 0;
  std::vector<Colour> squeezedSlice;  // one scrollines slice squeezed to its height
};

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
