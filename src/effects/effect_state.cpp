/*
 * Builds the effects' starting state and holds the small helpers they share. SetUpEffects loads
 * the bars and pictures, creates the work images, reads the three texts and fills the two wave
 * tables. The effects then read and advance these fields frame by frame. Text positions count from
 * 1 throughout.
 */
#include "effects/effect_state.h"

#include <cmath>

#include "assets/assets.h"
#include "effects/effects.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "pixels/sprites.h"

namespace {

// Angles in radians, stored as the single-precision values the motion was tuned with.
constexpr float kHalfDegree = 0.008726646f;    // pi/360, one bar-angle unit
constexpr float kTubeRingAngle = 0.19634955f;  // pi/16 between neighbouring rings
constexpr float kRingHeightAmplitude = 16.0f;
constexpr float kRingShadeAmplitude = 255.0f;
constexpr float kSliceAngle = 0.34906584f;  // pi/9 between neighbouring slices
constexpr float kSliceHeightAmplitude = 68.0f;
constexpr int kLastFilledSlice = 40;
constexpr int kBarWidth = 640;
constexpr int kBarHeight = 40;

// Copies exactly AssetTextLength characters rather than reading up to a terminator.
std::u16string LoadText(AssetId id) {
  return std::u16string(AssetText(id), static_cast<std::size_t>(AssetTextLength(id)));
}

void LoadPicture(int image, AssetId id) {
  const Asset a = GetAsset(id);
  LoadImageFromBmp(image, a.data, a.size);
}

void LoadBar(int sprite, AssetId id) {
  const Asset a = GetAsset(id);
  LoadSpriteFromBmp(sprite, a.data, a.size);
  ZoomSprite(sprite, kBarWidth, kBarHeight);
}

// Entry n holds round(|sin(n pi/9)| * 68) and the running sum from entry 0. For example, n=0 gives
// 0, n=1 gives 23 (0.342 * 68 = 23.3), and n=2 gives 44 with a total of 67. Entries 41 and up stay
// zero.
void FillScrollinesSliceTable(ScrollinesSlice* table) {
  double running = 0;
  for (int n = 0; n <= kLastFilledSlice; ++n) {
    const double h = RoundToInt(std::fabs(std::sin(static_cast<double>(kSliceAngle) * n) *
                                          static_cast<double>(kSliceHeightAmplitude)));
    running += h;
    table[n] = {static_cast<float>(h), static_cast<float>(running)};
  }
}

// Fills entries 1 to 15 only, so entries 0 and 16 keep their zeros. For example, i=1 gives
// sin(pi/16) = 0.195, height 3 and shade 50; i=8 peaks at height 16 and shade 255; i=15 mirrors
// i=1.
void FillTubeRingTable(TubeRing* table) {
  double running = 0;
  for (int i = 1; i <= kTubeRingCount; ++i) {
    const double wave = std::fabs(std::sin(static_cast<double>(kTubeRingAngle) * i));
    const double h = RoundToInt(wave * static_cast<double>(kRingHeightAmplitude));
    const int shade = RoundToInt(wave * static_cast<double>(kRingShadeAmplitude));
    running += h;
    table[i] = {static_cast<float>(h), static_cast<float>(running), shade};
  }
}

// One bar angle step: 1 to 359, then 1 again; 0 and 360 are never reached.
int NextBarAngle(int angle) {
  const int next = angle + 1;
  return next == 360 ? 1 : next;
}

}  // namespace

char16_t TextCharAt(const std::u16string& text, int position) {
  if (position < 1 || position > TextLength(text)) return 0;
  return text[static_cast<std::size_t>(position - 1)];
}

std::u16string UpperCasedText(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

int TextLength(const std::u16string& text) { return static_cast<int>(text.size()); }

// Works on the offset from 'A': '@', '?' and '!' lie 1, 2 and 32 below it. Codes above 'Z' are not
// remapped and pass through as cell 26 or more.
int BigFontCell(char16_t code) {
  int k = static_cast<int>(code) - 'A';
  if (k == -1) k = 26;   // "@": the smiley
  if (k == -2) k = 27;   // "?"
  if (k == -32) k = 28;  // "!"
  if (k < 0) k = 29;     // blank
  return k;
}

int RoundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

void SetUpEffects(EffectState& fx, int screenYOffset) {
  fx.ScreenYOffset = screenYOffset;
  LoadBar(kSpriteRedBar, AssetId::RedBarPicture);
  LoadBar(kSpriteGreenBar, AssetId::GreenBarPicture);
  LoadBar(kSpriteBlueBar, AssetId::BlueBarPicture);

  fx.RedBarAngle = 120;
  fx.BlueBarAngle = 0;
  fx.GreenBarAngle = 240;
  // Angle 180 times this step is pi/2, the lowest point of the bars' sine swing.
  fx.BarAngleStep = kHalfDegree;

  fx.BigText = UpperCasedText(LoadText(AssetId::BigText));
  // Letter i stands at BigScrollX + 320 i, so letter 1 starts at band column 0 and letter 2 at
  // 320.
  fx.BigScrollX = -320;
  fx.BigScrollStep = 16;
  fx.BigTextIndex = 1;

  // The big-letter scroller draws only when this image is 640 by 400.
  CreateImage(kImageBigGradient, 640, 400);
  FillVerticalGradient(kImageBigGradient, 12, BigLetterGradientColors);
  LoadPicture(kImageBigFont, AssetId::BigFontPicture);
  // Runs after the big font is loaded, so no letter enlarged from an earlier font is reused.
  ForgetEnlargedLetters(fx);

  fx.ScrollinesText = LoadText(AssetId::ScrollinesText);
  fx.ScrollinesPos = 0;
  fx.ScrollinesTextIndex = 1;
  fx.ScrollinesStep = 4;
  FillScrollinesSliceTable(fx.ScrollinesSliceTable);

  CreateImage(kImageScrollinesGradient, 64, 800);
  FillVerticalGradient(kImageScrollinesGradient, 3, ScrollinesGradientColors);
  CreateImage(kImageScrollinesColumn, 64, 800);

  LoadPicture(kImageTubeFont, AssetId::Font16Picture);
  CreateImage(kImageTubeStrip, 640, 16);
  CreateSprite(kSpriteTubeTexture, kTubeTextureWidth, kTubeTextureHeight);

  fx.TubeText = LoadText(AssetId::TubeText);
  fx.TubeScrollStep = 2;
  fx.TubeScrollX = 640;
  fx.TubeTextIndex = 1;
  fx.TubeRollPos = 364;
  FillTubeRingTable(fx.TubeRingTable);
}

void AdvanceBarAngles(EffectState& fx) {
  fx.BlueBarAngle = NextBarAngle(fx.BlueBarAngle);
  fx.RedBarAngle = NextBarAngle(fx.RedBarAngle);
  fx.GreenBarAngle = NextBarAngle(fx.GreenBarAngle);
}
