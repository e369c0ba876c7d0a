// The big-letter scroller: 320x320 letters cut out of a colour gradient that
// moves upward. The gradient is copied into a work band, the area around each
// enlarged letter is blacked out with a white-keyed blit (the letter's white
// keeps the gradient), and the band goes onto the screen with black as the key,
// so the screen keeps whatever lies around the letters.
#include <vector>

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "pixels/screen.h"
#include "present/screen_offset.h"

namespace {

constexpr int kBandWidth = 640;
constexpr int kBandTopRow = 64;
constexpr int kGradientHeight = 400;
constexpr int kGradientStep = 4;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 70;
constexpr int kLetterSize = 320;
constexpr int kLettersPerFrame = 4;
constexpr int kBigScrollWrap = -640;    // one letter scrolled out: ...
constexpr int kBigScrollRewind = -320;  // ... step back one letter and one character on
constexpr int kBigScrollRestart = 640;

void PaintGradientOntoBand(Canvas band) {
  GradientScrollY -= kGradientStep;
  if (GradientScrollY < 0) GradientScrollY = kGradientHeight;
  DrawImage(band, kImageBigGradient, 0, GradientScrollY - kGradientHeight);
  DrawImage(band, kImageBigGradient, 0, GradientScrollY);
}

// Enlarged letters, kept while they cross the band: a cell always enlarges to the same
// pixels, and the smoothing enlargement is what a frame would otherwise spend most on.
// At most three letters show at once; a few more slots keep doubled letters cheap.
struct EnlargedLetter {
  int cell = -1;
  unsigned last_used = 0;
  std::vector<Colour> pixels;
};
constexpr int kEnlargedSlots = 6;
EnlargedLetter enlarged[kEnlargedSlots];
unsigned enlarge_clock = 0;

Canvas EnlargedCell(int k) {
  ++enlarge_clock;
  EnlargedLetter* slot = &enlarged[0];
  for (EnlargedLetter& e : enlarged) {
    if (e.cell == k) {
      slot = &e;
      break;
    }
    if (e.last_used < slot->last_used) slot = &e;
  }
  if (slot->cell != k) {
    CopyImageRect(kImageBigCell, kImageBigFont, 0, kCellHeight * k, kCellWidth, kCellHeight);
    ResizeImage(kImageBigCell, kLetterSize, kLetterSize);
    const Image* cell = FindImage(kImageBigCell);
    if (cell == nullptr || cell->width != kLetterSize || cell->height != kLetterSize)
      return Canvas{};
    slot->pixels = cell->pixels;
    slot->cell = k;
  }
  slot->last_used = enlarge_clock;
  return Canvas{slot->pixels.data(), kLetterSize, kLetterSize, kLetterSize};
}

void CutLettersIntoBand(Canvas band) {
  for (int i = 1; i <= kLettersPerFrame; ++i) {
    const int x = BigScrollX + kLetterSize * i;
    // A letter wholly off the band would change nothing; skip its enlargement.
    if (x >= band.width || x + kLetterSize <= 0) continue;
    const int k = BigFontCell(TextCharAt(BigText, BigTextIndex + i));
    BlitCanvasColorKeyed(band, EnlargedCell(k), x, 0, kWhite);
  }
}

void ScrollBigText() {
  BigScrollX -= BigScrollStep;
  if (BigScrollX == kBigScrollWrap) {
    BigScrollX = kBigScrollRewind;
    ++BigTextIndex;
  }
  if (BigTextIndex > TextLength(BigText)) {
    BigTextIndex = 1;
    BigScrollX = kBigScrollRestart;
  }
}

}  // namespace

void ForgetEnlargedLetters() {
  for (EnlargedLetter& e : enlarged) e = EnlargedLetter{};
}

void DrawBigLetterScroller() {
  const Canvas band = ImageCanvas(kImageBigBand);
  PaintGradientOntoBand(band);
  CutLettersIntoBand(band);
  ScrollBigText();
  BlitColorKeyed(ScreenCanvas(), kImageBigBand, 0, ScreenYOffset + kBandTopRow, kBlack);
  FreeImage(kImageBigCell);
}
