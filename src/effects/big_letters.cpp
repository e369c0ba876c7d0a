// The big-letter scroller: 320x320 letters cut out of a colour gradient that
// moves upward, over a 640x320 band of the screen. Each row of the band takes the
// gradient's row, the area around each enlarged letter is blacked out (the
// letter's white keeps the gradient), and the row goes onto the screen with black
// as the key, so the screen keeps whatever lies around the letters. The band is
// made straight onto the screen: each stretch of a row (the bare gradient, or one
// letter) in one pass, and over a letter only where it has ink.
#include <algorithm>
#include <vector>

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "pixels/screen.h"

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

void FindInkRuns(EnlargedLetter& e) {
  e.runs.clear();
  e.row_runs.assign(1, 0);
  for (int row = 0; row < kLetterSize; ++row) {
    const Colour* pixels = e.pixels.data() + static_cast<std::size_t>(row) * kLetterSize;
    for (int x = 0; x < kLetterSize;) {
      if (pixels[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < kLetterSize && pixels[x] != 0) ++x;
      e.runs.push_back(InkRun{start, x});
    }
    e.row_runs.push_back(static_cast<int>(e.runs.size()));
  }
}

const EnlargedLetter* EnlargedCell(EffectState& fx, int k) {
  ++fx.enlargeClock;
  EnlargedLetter* slot = &fx.enlargedLetters[0];
  for (EnlargedLetter& e : fx.enlargedLetters) {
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
      return nullptr;
    slot->pixels = cell->pixels;
    slot->cell = k;
    FindInkRuns(*slot);
  }
  slot->last_used = fx.enlargeClock;
  return slot;
}

// Where letter i (1..4) stands on the band, and its enlarged cell (null if none).
struct PlacedLetter {
  int x;
  const EnlargedLetter* letter;
};

int PlaceLetters(EffectState& fx, int band_width, PlacedLetter* placed) {
  int n = 0;
  for (int i = 1; i <= kLettersPerFrame; ++i) {
    const int x = fx.BigScrollX + kLetterSize * i;
    // A letter wholly off the band would change nothing; skip its enlargement.
    if (x >= band_width || x + kLetterSize <= 0) continue;
    const int k = BigFontCell(TextCharAt(fx.BigText, fx.BigTextIndex + i));
    placed[n++] = PlacedLetter{x, EnlargedCell(fx, k)};
  }
  return n;
}

// Where no letter stands the band row is the gradient row.
void GradientSpan(const Colour* gradient, Colour* screen, int n) {
  const Colour black = kBlack & 0xFFFFFF;
  for (int x = 0; x < n; ++x) {
    const Colour v = gradient[x];
    screen[x] = (v & 0xFFFFFF) == black ? screen[x] : v;
  }
}

// Over a letter the band row takes the letter's pixels, except where they are
// white: there the gradient shows through.
void LetterSpan(const Colour* gradient, const Colour* letter, Colour* screen, int n) {
  const Colour white = kWhite & 0xFFFFFF, black = kBlack & 0xFFFFFF;
  for (int x = 0; x < n; ++x) {
    const Colour g = gradient[x], l = letter[x];  // both read, so the select vectorises
    const Colour v = (l & 0xFFFFFF) == white ? g : l;
    screen[x] = (v & 0xFFFFFF) == black ? screen[x] : v;
  }
}

// Row band_row of a letter standing at letterX, over the band columns start .. end - 1;
// gradient and screen are indexed by band column. Only the ink runs change the screen.
void LetterRow(const EnlargedLetter& e, int letterX, int band_row, int start, int end,
               const Colour* gradient, Colour* screen) {
  const Colour* pixels = e.pixels.data() + static_cast<std::size_t>(band_row) * kLetterSize;
  for (int r = e.row_runs[band_row]; r < e.row_runs[band_row + 1]; ++r) {
    const int a = std::clamp(e.runs[r].start + letterX, start, end);
    const int b = std::clamp(e.runs[r].end + letterX, start, end);
    LetterSpan(gradient + a, pixels + (a - letterX), screen + a, b - a);
  }
}

// The band one row at a time, each band pixel keyed onto the screen while it is
// in a register. The letters stand side by side from left to right, so each
// column belongs to one letter or to none.
void DrawBandRows(const EffectState& fx, Canvas screen, Canvas gradient, const PlacedLetter* placed,
                  int letters) {
  const ClipResult c = ClipRect(screen.width, screen.height, 0, fx.ScreenYOffset + kBandTopRow,
                                kBandWidth, kBandHeight);
  if (c.Empty()) return;
  const int left = c.srcX, right = c.srcX + c.width;
  for (int row = 0; row < c.height; ++row) {
    const int band_row = c.srcY + row;
    // The gradient's two copies at GradientScrollY - height and GradientScrollY.
    int g = band_row - (fx.GradientScrollY - kGradientHeight);
    if (g >= kGradientHeight) g = band_row - fx.GradientScrollY;
    const Colour* from = gradient.Row(g);
    Colour* out = screen.Row(c.dstY + row) + c.dstX - c.srcX;  // indexed by band column
    int x = left;
    for (int i = 0; i < letters; ++i) {
      if (placed[i].letter == nullptr) continue;
      const int start = std::clamp(placed[i].x, x, right);
      const int end = std::clamp(placed[i].x + kLetterSize, x, right);
      GradientSpan(from + x, out + x, start - x);
      if (start < end) LetterRow(*placed[i].letter, placed[i].x, band_row, start, end, from, out);
      x = end;
    }
    GradientSpan(from + x, out + x, right - x);
  }
}

void ScrollBigText(EffectState& fx) {
  fx.BigScrollX -= fx.BigScrollStep;
  if (fx.BigScrollX == kBigScrollWrap) {
    fx.BigScrollX = kBigScrollRewind;
    ++fx.BigTextIndex;
  }
  if (fx.BigTextIndex > TextLength(fx.BigText)) {
    fx.BigTextIndex = 1;
    fx.BigScrollX = kBigScrollRestart;
  }
}

}  // namespace

void ForgetEnlargedLetters(EffectState& fx) {
  for (EnlargedLetter& e : fx.enlargedLetters) e = EnlargedLetter{};
  fx.enlargeClock = 0;
}

void DrawBigLetterScroller(EffectState& fx) {
  fx.GradientScrollY -= kGradientStep;
  if (fx.GradientScrollY < 0) fx.GradientScrollY = kGradientHeight;
  PlacedLetter placed[kLettersPerFrame];
  const int letters = PlaceLetters(fx, kBandWidth, placed);
  ScrollBigText(fx);
  const Canvas gradient = ImageCanvas(kImageBigGradient);
  // The row by row path assumes the gradient of SetUpEffects.
  if (gradient.width == kBandWidth && gradient.height == kGradientHeight)
    DrawBandRows(fx, ScreenCanvas(), gradient, placed, letters);
  FreeImage(kImageBigCell);
}
