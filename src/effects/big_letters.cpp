// The big-letter scroller: 320x320 letters cut out of a colour gradient that
// moves upward. Each row of the 640x320 work band takes the gradient's row, the area
// around each enlarged letter is blacked out with a white-keyed copy (the letter's
// white keeps the gradient), and the row goes onto the screen with black as the
// key, so the screen keeps whatever lies around the letters.
#include <algorithm>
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
constexpr int kBandHeight = 320;
constexpr int kGradientHeight = 400;
constexpr int kGradientStep = 4;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 70;
constexpr int kLetterSize = 320;
constexpr int kLettersPerFrame = 4;
constexpr int kBigScrollWrap = -640;    // one letter scrolled out: ...
constexpr int kBigScrollRewind = -320;  // ... step back one letter and one character on
constexpr int kBigScrollRestart = 640;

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

// Where letter i (1..4) stands on the band, and its enlarged cell.
struct PlacedLetter {
  int x;
  Canvas cell;
};

int PlaceLetters(int band_width, PlacedLetter* placed) {
  int n = 0;
  for (int i = 1; i <= kLettersPerFrame; ++i) {
    const int x = BigScrollX + kLetterSize * i;
    // A letter wholly off the band would change nothing; skip its enlargement.
    if (x >= band_width || x + kLetterSize <= 0) continue;
    const int k = BigFontCell(TextCharAt(BigText, BigTextIndex + i));
    placed[n++] = PlacedLetter{x, EnlargedCell(k)};
  }
  return n;
}

// The band one row at a time, each row onto the screen while it is still in cache:
// the same pixels as painting the whole band first, with half the memory traffic.
void DrawBandRows(Canvas screen, Canvas band, Canvas gradient, const PlacedLetter* placed,
                  int letters) {
  const ClipResult c = ClipRect(screen.width, screen.height, 0, ScreenYOffset + kBandTopRow,
                                kBandWidth, kBandHeight);
  if (c.Empty()) return;
  const Colour white = kWhite & 0xFFFFFF, black = kBlack & 0xFFFFFF;
  for (int row = 0; row < c.height; ++row) {
    const int band_row = c.srcY + row;
    // The gradient's two copies at GradientScrollY - height and GradientScrollY.
    int g = band_row - (GradientScrollY - kGradientHeight);
    if (g >= kGradientHeight) g = band_row - GradientScrollY;
    Colour* row_pixels = band.Row(band_row);
    std::copy_n(gradient.Row(g), kBandWidth, row_pixels);
    for (int i = 0; i < letters; ++i) {
      const Canvas& cell = placed[i].cell;
      if (!cell.Valid()) continue;
      const int from = std::max(0, -placed[i].x);
      const int to = std::min(kLetterSize, kBandWidth - placed[i].x);
      const Colour* in = cell.Row(band_row);
      Colour* out = row_pixels + placed[i].x;
      for (int x = from; x < to; ++x) out[x] = (in[x] & 0xFFFFFF) == white ? out[x] : in[x];
    }
    const Colour* in = row_pixels + c.srcX;
    Colour* out = screen.Row(c.dstY + row) + c.dstX;
    for (int x = 0; x < c.width; ++x) out[x] = (in[x] & 0xFFFFFF) == black ? out[x] : in[x];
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
  GradientScrollY -= kGradientStep;
  if (GradientScrollY < 0) GradientScrollY = kGradientHeight;
  PlacedLetter placed[kLettersPerFrame];
  const int letters = PlaceLetters(kBandWidth, placed);
  ScrollBigText();
  const Canvas gradient = ImageCanvas(kImageBigGradient);
  const Canvas band = ImageCanvas(kImageBigBand);
  // The row by row path assumes the band and gradient of SetUpEffects.
  if (gradient.width == kBandWidth && gradient.height == kGradientHeight &&
      band.width == kBandWidth && band.height == kBandHeight)
    DrawBandRows(ScreenCanvas(), band, gradient, placed, letters);
  FreeImage(kImageBigCell);
}
