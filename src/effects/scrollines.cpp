// The vertical scrollines: one column of big-font letters, cut out of a red and
// yellow gradient, is built in a 64-pixel-wide work image; eight 70-row slices
// of it are squeezed to the heights of ScrollinesSliceTable and blitted four
// times side by side, so the text seems to run over a drum.
#include <vector>

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "pixels/resample.h"
#include "pixels/screen.h"

namespace {

constexpr int kCellWidth = 64;
constexpr int kCellHeight = 70;
constexpr int kLettersPerColumn = 10;
constexpr int kScrollinesWrap = -140;   // at or below: ...
constexpr int kScrollinesRewind = -70;  // ... step back one letter and one character on
constexpr int kScrollinesRestart = 400;
constexpr int kColumnX[] = {92, 220, 348, 476};

// A big-font cell keyed onto the column. A cell that lies in the font is read in
// place; one that reaches past the font's end is copied out first, the missing
// part black, as the font's blank cells are.
void KeyCellOntoColumn(Canvas column, Canvas font, int k, int y) {
  const Canvas cell = SubCanvas(font, 0, kCellHeight * k, kCellWidth, kCellHeight);
  if (cell.Valid()) {
    BlitCanvasColorKeyed(column, cell, 0, y, kWhite);
    return;
  }
  CopyImageRect(kImageBigCell, kImageBigFont, 0, kCellHeight * k, kCellWidth, kCellHeight);
  BlitColorKeyed(column, kImageBigCell, 0, y, kWhite);
  FreeImage(kImageBigCell);
}

void BuildColumn(const EffectState& fx) {
  const Canvas column = ImageCanvas(kImageScrollinesColumn);
  const Canvas font = ImageCanvas(kImageBigFont);
  DrawImage(column, kImageScrollinesGradient, 0, 0);
  for (int i = 1; i <= kLettersPerColumn; ++i) {
    const int k = BigFontCell(TextCharAt(fx.ScrollinesText, fx.ScrollinesTextIndex + i));
    KeyCellOntoColumn(column, font, k, fx.ScrollinesPos + kCellHeight * i);
  }
}

void ScrollColumn(EffectState& fx) {
  fx.ScrollinesPos -= fx.ScrollinesStep;
  if (fx.ScrollinesPos <= kScrollinesWrap) {
    fx.ScrollinesPos = kScrollinesRewind;
    ++fx.ScrollinesTextIndex;
  }
  if (fx.ScrollinesTextIndex > TextLength(fx.ScrollinesText)) {
    fx.ScrollinesTextIndex = 1;
    fx.ScrollinesPos = kScrollinesRestart;
  }
}

// Slice j shows the column's rows 70j to 70j + 69, squeezed to its height (a height
// of 0 or less leaves the slice as it is). The slice is squeezed straight out of
// the column into a buffer kept from frame to frame.
void DrawSlices(EffectState& fx) {
  const Canvas screen = ScreenCanvas();
  const Canvas column = ImageCanvas(kImageScrollinesColumn);
  int row = 0;
  for (int j = 1; j <= kScrollinesSliceCount; ++j) {
    const ScrollinesSlice& slice = fx.ScrollinesSliceTable[j];
    Canvas shown = SubCanvas(column, 0, kCellHeight * j, kCellWidth, kCellHeight);
    const int rows = RoundToInt(slice.Height);
    if (shown.Valid() && rows > 0) {
      fx.squeezedSlice.resize(static_cast<std::size_t>(kCellWidth) * rows);
      const Canvas into{fx.squeezedSlice.data(), kCellWidth, rows, kCellWidth};
      ResampleSmooth(shown, kCellWidth, rows, 0, 0, into);
      shown = into;
    }
    for (const int x : kColumnX)
      BlitCanvasColorKeyed(screen, shown, x, row + fx.ScreenYOffset, kBlack);
    row = RoundToInt(row + slice.Height + 0.0);
  }
}

}  // namespace

void DrawScrollines(EffectState& fx) {
  BuildColumn(fx);
  ScrollColumn(fx);
  DrawSlices(fx);
}
