// The tube scroller and the three orbiting bars. Every frame the visible piece
// of the tube text is lettered into a 640x16 strip, the strip is repeated down
// the tube texture with ten empty rows after each copy, and fifteen rings cut
// from the texture are stacked with the heights of TubeRingTable: the back half
// upside down in translucent blue, the front half upright in opaque grey. A bar
// on its way down (angles 1 to 179) passes behind the tube, on its way up
// (181 to 359) in front of it.
#include <cmath>

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/images.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"

namespace {

constexpr int kStripGlyphs = 42;  // enough glyphs to cover the strip at any scroll position
constexpr int kGlyphSize = 16;
constexpr int kFirstGlyphCode = 32;  // cell 0 of the 16x16 font is the space
constexpr int kBlankGlyphCell = 30;
constexpr int kTubeScrollStart = 640;
constexpr int kTubeScrollWrap = -32;    // one glyph scrolled out: ...
constexpr int kTubeScrollRewind = -16;  // ... step back one glyph and one character on
constexpr int kRollPosStart = 364;      // 14 periods of 26 rows, so wrapping keeps the phase
constexpr int kTubeTopRow = 60;
constexpr int kFrontRingCount = 16;  // entry 16 is empty and draws nothing
constexpr int kBackRingIntensity = 192;
constexpr int kFrontRingIntensity = 255;
constexpr double kBarSwing = 360.0;  // screen rows from the top of the swing to its bottom
constexpr int kHalfTurn = 180;

struct Bar {
  int EffectState::*angle;
  int sprite;
};

// Red before blue before green, in both halves.
constexpr Bar kBars[] = {{&EffectState::RedBarAngle, kSpriteRedBar},
                         {&EffectState::BlueBarAngle, kSpriteBlueBar},
                         {&EffectState::GreenBarAngle, kSpriteGreenBar}};

int TubeGlyphCell(char16_t code) {
  const int n = static_cast<int>(code) - kFirstGlyphCode;
  return n < 0 ? kBlankGlyphCell : n;
}

int BarTopRow(const EffectState& fx, int angle) {
  return RoundToInt(std::sin(angle * static_cast<double>(fx.BarAngleStep)) * kBarSwing +
                    fx.ScreenYOffset + 0.0);
}

void DrawBarsBehindTube(const EffectState& fx) {
  for (const Bar& bar : kBars) {
    const int angle = fx.*bar.angle;
    if (angle > 0 && angle < kHalfTurn) DisplaySpriteOnScreen(bar.sprite, 0, BarTopRow(fx, angle));
  }
}

void DrawBarsInFrontOfTube(const EffectState& fx) {
  for (const Bar& bar : kBars) {
    const int angle = fx.*bar.angle;
    if (angle > kHalfTurn) DisplaySpriteOnScreen(bar.sprite, 0, BarTopRow(fx, angle));
  }
}

int RingRows(const TubeRing& ring) { return RoundToInt(ring.Height * 2.0f); }
int NextRingRow(const TubeRing& ring, int row) {
  // Faithful: the sum is formed in single precision, then widened and rounded.
  return RoundToInt(ring.Height * 2.0f + row + 0.0);
}

// Points the sprite's source rectangle at ring i's 26-row window of the texture
// and stretches it to the ring's height. The window starts at rollPos + 26 i in
// the endless repetition of the strip: at rollPos modulo 26 in the texture.
void FitSpriteToRing(const EffectState& fx, int sprite, int rollPos, int i) {
  const int top = (rollPos % kTubeRowPeriod + kTubeRowPeriod) % kTubeRowPeriod;
  ClipSprite(sprite, 0, top, kTubeTextureWidth, kTubeRowPeriod);
  ZoomSprite(sprite, kTubeTextureWidth, RingRows(fx.TubeRingTable[i]));
}

// A glyph that lies in the font is copied straight from it; one that reaches past
// the font's end goes through a scratch image, which pads it with black.
void DrawGlyph(Canvas strip, Canvas font, int n, int x) {
  const int left = kGlyphSize * n + 1;
  const Canvas glyph = SubCanvas(font, left, 0, kGlyphSize, kGlyphSize);
  if (glyph.Valid()) {
    DrawCanvas(strip, glyph, x, 0);
    return;
  }
  CopyImageRect(kImageTubeGlyph, kImageTubeFont, left, 0, kGlyphSize, kGlyphSize);
  DrawImage(strip, kImageTubeGlyph, x, 0);
}

void LetterTubeStrip(const EffectState& fx) {
  const Canvas strip = ImageCanvas(kImageTubeStrip);
  const Canvas font = ImageCanvas(kImageTubeFont);
  for (int i = 1; i <= kStripGlyphs; ++i) {
    const int x = fx.TubeScrollX + kGlyphSize * i;
    if (x >= strip.width || x + kGlyphSize <= 0) continue;  // a glyph off the strip changes nothing
    DrawGlyph(strip, font, TubeGlyphCell(TextCharAt(fx.TubeText, fx.TubeTextIndex + i)), x);
  }
}

void ScrollTubeText(EffectState& fx) {
  fx.TubeScrollX -= fx.TubeScrollStep;
  if (fx.TubeScrollX == kTubeScrollWrap) {
    fx.TubeScrollX = kTubeScrollRewind;
    ++fx.TubeTextIndex;
  }
  if (fx.TubeTextIndex > TextLength(fx.TubeText)) {
    fx.TubeTextIndex = 1;
    fx.TubeScrollX = kTubeScrollStart;
  }
}

// Repeats the strip down the texture, one copy every 26 rows; the ten rows
// below each copy are never drawn and stay transparent.
void RepeatStripDownTexture() {
  const Canvas texture = OpenSpriteDrawing(kSpriteTubeTexture);
  for (int j = 1; j <= kTubeStripCopies; ++j) {
    DrawImage(texture, kImageTubeStrip, 0, kTubeRowPeriod * (j - 1));
  }
  CloseSpriteDrawing(kSpriteTubeTexture);
}

}  // namespace

void UpdateTubeStrip(EffectState& fx) {
  LetterTubeStrip(fx);
  ScrollTubeText(fx);
  RepeatStripDownTexture();
  DrawTubeBackHalf(fx);
}

// The back half shows the texture itself, flipped: each ring sets its own window,
// zoom and flip, and the front half sets them afresh, so no copy of the texture is needed.
void DrawTubeBackHalf(EffectState& fx) {
  DrawBarsBehindTube(fx);

  int p = fx.TubeRollPos - 1;
  if (p <= 0) p = kRollPosStart;
  fx.TubeRollPos = p;

  int row = 0;
  for (int i = 1; i <= kTubeRingCount; ++i) {
    const TubeRing& ring = fx.TubeRingTable[i];
    FitSpriteToRing(fx, kSpriteTubeTexture, p, i);
    FlipSpriteVertically(kSpriteTubeTexture);
    DisplaySpriteOnScreenTinted(kSpriteTubeTexture, 0, row + fx.ScreenYOffset + kTubeTopRow,
                                kBackRingIntensity, Rgb(0, 0, ring.Shade));
    row = NextRingRow(ring, row);
  }
}

void DrawTubeFrontHalf(const EffectState& fx) {
  const int p = fx.TubeRollPos;  // the roll position the back half used this frame
  int row = 0;
  for (int i = 1; i <= kFrontRingCount; ++i) {
    const TubeRing& ring = fx.TubeRingTable[i];
    FitSpriteToRing(fx, kSpriteTubeTexture, p, i);
    DisplaySpriteOnScreenTinted(kSpriteTubeTexture, 0, row + fx.ScreenYOffset + kTubeTopRow,
                                kFrontRingIntensity, Rgb(ring.Shade, ring.Shade, ring.Shade));
    row = NextRingRow(ring, row);
  }
  DrawBarsInFrontOfTube(fx);
}

int FlipSpriteVertically(int sprite) {
  if (FindSprite(sprite) == nullptr) return 0;
  const float w = static_cast<float>(SpriteDisplayWidth(sprite));
  const float h = static_cast<float>(SpriteDisplayHeight(sprite));
  // Top-left, top-right, bottom-right, bottom-left of the source, mirrored top to bottom.
  const SpriteCorner corners[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  TransformSprite(sprite, corners);
  return 0;
}
