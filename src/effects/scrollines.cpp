// The vertical scrollines: one column of big-font letters, cut out of a red and
// yellow gradient, is built in a 64-pixel-wide work image; eight 70-row slices
// of it are squeezed to the heights of ScrollinesSliceTable and blitted four
// times side by side, so the text seems to run over a drum.
#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "pixels/screen.h"
#include "present/screen_offset.h"

namespace {

constexpr int kCellWidth = 64;
constexpr int kCellHeight = 70;
constexpr int kLettersPerColumn = 10;
constexpr int kScrollinesWrap = -140;   // at or below: ...
constexpr int kScrollinesRewind = -70;  // ... step back one letter and one character on
constexpr int kScrollinesRestart = 400;
constexpr int kColumnX[] = {92, 220, 348, 476};

void BuildColumn() {
  const Canvas column = ImageCanvas(kImageScrollinesColumn);
  DrawImage(column, kImageScrollinesGradient, 0, 0);
  for (int i = 1; i <= kLettersPerColumn; ++i) {
    const int k = BigFontCell(TextCharAt(ScrollinesText, ScrollinesTextIndex + i));
    CopyImageRect(kImageBigCell, kImageBigFont, 0, kCellHeight * k, kCellWidth, kCellHeight);
    BlitColorKeyed(column, kImageBigCell, 0, ScrollinesPos + kCellHeight * i, kWhite);
  }
  FreeImage(kImageBigCell);
}

void ScrollColumn() {
  ScrollinesPos -= ScrollinesStep;
  if (ScrollinesPos <= kScrollinesWrap) {
    ScrollinesPos = kScrollinesRewind;
    ++ScrollinesTextIndex;
  }
  if (ScrollinesTextIndex > TextLength(ScrollinesText)) {
    ScrollinesTextIndex = 1;
    ScrollinesPos = kScrollinesRestart;
  }
}

// Slice j shows the column's rows 70j to 70j + 69, squeezed to its height.
void DrawSlices() {
  const Canvas screen = ScreenCanvas();
  int row = 0;
  for (int j = 1; j <= kScrollinesSliceCount; ++j) {
    const ScrollinesSlice& slice = ScrollinesSliceTable[j];
    CopyImageRect(kImageScrollinesSlice, kImageScrollinesColumn, 0, kCellHeight * j, kCellWidth,
                  kCellHeight);
    ResizeImage(kImageScrollinesSlice, kCellWidth, RoundToInt(slice.Height));
    for (const int x : kColumnX) {
      BlitColorKeyed(screen, kImageScrollinesSlice, x, row + ScreenYOffset, kBlack);
    }
    row = RoundToInt(row + slice.Height + 0.0);
  }
}

}  // namespace

void DrawScrollines() {
  BuildColumn();
  ScrollColumn();
  DrawSlices();
}
