/*
 * Builds a grid image of half-size frame thumbnails, filled row by row in the order Add is called,
 * each labelled underneath with its frame number drawn glyph by glyph from the font image.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <string>

#include "effects/effect_state.h"
#include "pixels/images.h"

namespace {
constexpr int kMaxColumns = 4;
constexpr int kGap = 8;
constexpr int kLabelHeight = 16;
constexpr int kGlyphSize = 16;
constexpr int kScratchImage = 900;  // one label glyph; no effect uses this number
constexpr Colour kSheetBackground = Rgb(48, 48, 48);
}  // namespace

ContactSheet::ContactSheet(int count, int frameWidth, int frameHeight)
    : columns_(std::clamp(count, 1, kMaxColumns)),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight) {
  // For count 6 and 640x400 frames: 4 columns and 2 rows, width 8 + 4 * (320 + 8) = 1320, height 8
  // + 2 * (200 + 16 + 16) = 472; a count of 0 still gives one cell.
  const int rows = (std::max(count, 1) + columns_ - 1) / columns_;
  width_ = kGap + columns_ * (frameWidth_ / 2 + kGap);
  height_ = kGap + rows * (frameHeight_ / 2 + kLabelHeight + 2 * kGap);
  pixels_.assign(static_cast<std::size_t>(width_) * height_, kSheetBackground);
}

Canvas ContactSheet::View() { return Canvas{pixels_.data(), width_, height_, width_}; }

void ContactSheet::Add(int frameNumber, Canvas frame) {
  const int column = added_ % columns_;
  const int row = added_ / columns_;
  ++added_;
  const int x = kGap + column * (frameWidth_ / 2 + kGap);
  const int y = kGap + row * (frameHeight_ / 2 + kLabelHeight + 2 * kGap);
  // Thumbnails beyond the rows sized in the constructor are dropped, though added_ has still
  // counted them.
  if (y >= height_) return;
  StretchSmooth(View(), x, y, frameWidth_ / 2, frameHeight_ / 2, frame);
  Letter(("FRAME " + std::to_string(frameNumber)).c_str(), x, y + frameHeight_ / 2 + kGap);
}

// Letters text with the 16x16 font's cells (cell n holds the character 32 + n).
void ContactSheet::Letter(const char* text, int x, int y) {
  for (const char* c = text; *c != 0; ++c, x += kGlyphSize) {
    // Characters below the space have no cell and are skipped, yet the loop still moves x on by
    // one glyph.
    const int n = static_cast<unsigned char>(*c) - 32;
    if (n < 0) continue;
    CopyImageRect(kScratchImage, kImageTubeFont, kGlyphSize * n + 1, 0, kGlyphSize, kGlyphSize);
    DrawImage(View(), kScratchImage, x, y);
  }
  FreeImage(kScratchImage);
}
