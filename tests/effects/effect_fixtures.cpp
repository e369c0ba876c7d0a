#include "effect_fixtures.h"

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/images.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"

void StartEffects(EffectState& fx, int offset) {
  // Offset 0 gives 400 rows; any other offset gives 480.
  CreateScreenBuffer(640, offset == 0 ? 400 : 480);
  SetUpEffects(fx, offset);
}

void BlankAllTexts(EffectState& fx) {
  fx.TubeText = std::u16string(100, u' ');
  fx.BigText = std::u16string(100, u' ');
  fx.ScrollinesText = std::u16string(100, u' ');
}

void InstallSolidTubeFont() {
  // 993 columns hold column 0 plus 62 cells of 16. Cell n starts at x = 16n + 1, so the space is
  // at 1 and cell 30 at 481.
  CreateImage(kImageTubeFont, 993, 16);
  FillRect(ImageCanvas(kImageTubeFont), 1, 0, 992, 16, kWhite);
  FillRect(ImageCanvas(kImageTubeFont), 1, 0, 16, 16, kBlack);            // space
  FillRect(ImageCanvas(kImageTubeFont), 16 * 30 + 1, 0, 16, 16, kBlack);  // blank
}

void InstallTestBigFont() {
  // Cells are 70 rows tall: "A" fills rows 0 to 69, and "B" is a block at rows 80 to 129, which
  // are rows 10 to 59 of cell 1.
  CreateImage(kImageBigFont, 64, 2116);
  const Canvas font = ImageCanvas(kImageBigFont);
  FillRect(font, 0, 0, 64, 70, kWhite);
  FillRect(font, 16, 70 + 10, 32, 50, kWhite);
}

namespace {
void MakeFlatBar(int sprite, Colour colour) {
  // The bar is drawn as 4x40 between OpenSpriteDrawing and CloseSpriteDrawing, then zoomed to its
  // shown size.
  CreateSprite(sprite, 4, 40);
  FillRect(OpenSpriteDrawing(sprite), 0, 0, 4, 40, colour);
  CloseSpriteDrawing(sprite);
  ZoomSprite(sprite, 640, 40);
}
}  // namespace

void InstallFlatBars() {
  MakeFlatBar(kSpriteRedBar, Rgb(200, 0, 0));
  MakeFlatBar(kSpriteGreenBar, Rgb(0, 200, 0));
  MakeFlatBar(kSpriteBlueBar, Rgb(0, 0, 200));
}

void MakeTubeSolid() {
  FillRect(ImageCanvas(kImageTubeStrip), 0, 0, 640, 16, kWhite);
  const Canvas texture = OpenSpriteDrawing(kSpriteTubeTexture);
  FillRect(texture, 0, 0, texture.width, texture.height, kWhite);
  CloseSpriteDrawing(kSpriteTubeTexture);
}

Colour ScreenAt(int x, int y) { return ScreenCanvas().At(x, y); }

// With x0 greater than x1 the loop never runs and the row counts as matching.
bool ScreenRowIs(int y, int x0, int x1, Colour colour) {
  for (int x = x0; x <= x1; ++x) {
    if (ScreenAt(x, y) != colour) return false;
  }
  return true;
}

bool IsGrey(Colour c) {
  return RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c) && c != kBlack && c != kWhite;
}
