// The opening of the demo screen: a white flash, the disk drive spinning and
// stepping, then three seconds of a depacker's colour rasters under its title.
#include "opening/depacker.h"

#include <cstdint>

#include "assets/assets.h"
#include "assets/object_numbers.h"
#include "pixels/canvas.h"
#include "pixels/random.h"
#include "pixels/screen.h"
#include "pixels/sprites.h"
#include "platform/display.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {

constexpr int kWhiteFlashMs = 1500;
constexpr int kDriveRestartMs = 500;
constexpr int kClickCount = 4;
constexpr int kClickPauseMs = 500;
constexpr std::int64_t kRasterDurationMs = 3000;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

constexpr AssetId kTitleAssets[4] = {AssetId::DepackerBanner1, AssetId::DepackerBanner2,
                                     AssetId::DepackerBanner3, AssetId::DepackerBanner4};

void MakeSprites(DepackerSprites& sprites, int width, int height) {
  sprites.made = true;
  sprites.work = FreeSpriteNumber();
  if (sprites.work >= 0) CreateSprite(sprites.work, width, height);
  for (int i = 0; i < 4; ++i) {
    const int number = FreeSpriteNumber();
    sprites.titles[i] = number;
    if (number < 0) continue;
    const Asset a = GetAsset(kTitleAssets[i]);
    LoadSpriteFromBmp(number, a.data, a.size);
    SetSpriteTransparentColour(number, kWhite);
  }
}

void LoadSound(int number, AssetId id) {
  const Asset a = GetAsset(id);
  LoadSoundFromWav(number, a.data, a.size);
}

// The rasters of one style on the white work canvas.
void DrawRasters(Canvas c, int style, int width, int height) {
  switch (style) {
    case 1:
      for (int y = 0; y <= height; y += 8)
        FillRect(c, 0, y, width, RandomUpTo(34), Rgb(160, RandomUpTo(240), RandomUpTo(170)));
      break;
    case 2:
      for (int i = 0; i < 16; ++i) {
        const int blueY = RandomUpTo(height);
        const int blueH = RandomUpTo(128);
        FillRect(c, 0, blueY, width, blueH, Rgb(0, 0, RandomUpTo(240)));
        const int cyanY = RandomUpTo(height);
        FillRect(c, 0, cyanY, width, RandomUpTo(16), Rgb(0, 240, 240));
      }
      break;
    case 3:
      for (int i = 0; i < 101; ++i) {
        const int x = RandomUpTo(width - 16);
        FillRect(c, x, RandomUpTo(height - 2), 8, 2, kBlack);
      }
      break;
    case 4:
      for (int i = 0; i < 101; ++i) {
        const int x = RandomUpTo(width - 16);
        const int y = RandomUpTo(height - 2);
        const int r = RandomUpTo(255);
        const int g = RandomUpTo(255);
        FillRect(c, x, y, 16, 2, Rgb(r, g, RandomUpTo(255)));
      }
      break;
    case 6:
      for (int y = 0; y <= height; y += 2) {
        const int h = RandomBetween(2, 16);
        const int r = 16 * RandomUpTo(15);
        const int g = 16 * RandomUpTo(15);
        FillRect(c, 0, y, width, h, Rgb(r, g, 16 * RandomUpTo(15)));
      }
      break;
    default:  // style 5, and anything unknown: plain white
      break;
  }
}

// Title line (1 to 4) of each style, 0 for none.
int TitleLineOf(int style) {
  switch (style) {
    case 1: return 1;
    case 2: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return 0;
  }
}

}  // namespace

int PlayDriveSound() {
  LoadSound(kSoundDrive, AssetId::DriveSound);
  StartSound(kSoundDrive);
  PauseMs(kDriveRestartMs);
  StartSound(kSoundDrive);  // it has ended by now and plays a second time
  return 0;
}

int PlayClicks(int count, int pauseMs) {
  LoadSound(kSoundStepClick, AssetId::StepClick);
  for (int i = 0; i < count; ++i) {
    StartSound(kSoundStepClick);
    PauseMs(pauseMs);
  }
  return 0;
}

int DrawDepackerFrame(DepackerSprites& sprites, int style, int width, int height) {
  if (!sprites.made) MakeSprites(sprites, width, height);

  const Canvas work = OpenSpriteDrawing(sprites.work);
  FillRect(work, 0, 0, width, height, kWhite);
  DrawRasters(work, style, width, height);
  CloseSpriteDrawing(sprites.work);

  // The work sprite is shown opaque: its black and white pixels replace the
  // screen's whatever its transparent colour, so it is copied, not keyed.
  if (Sprite* sprite = FindSprite(sprites.work)) {
    const Canvas pixels{sprite->pixels.data(), sprite->width, sprite->height, sprite->width};
    DrawCanvas(ScreenCanvas(), pixels, 0, 0);
  }

  const int line = TitleLineOf(style);
  if (line > 0) {
    const int title = sprites.titles[line - 1];
    if (title >= 0 && FindSprite(title) != nullptr)
      DisplaySpriteOnScreen(title, width / 2 - SpriteWidth(title) / 2, 0);
  }
  return 0;
}

void RunDepackerImitation() {
  ClearScreen(kWhite);
  FlipScreen();
  // The sound output starts with the flash rather than after it: a freshly
  // opened device plays its first sound sooner than later ones (by its output
  // latency), which would stretch the drive sound's first 500 ms interval.
  StartSoundSystem();
  PauseMs(kWhiteFlashMs);  // no event is handled during the flash

  PlayDriveSound();
  for (int i = 0; i < kClickCount; ++i) {
    DispatchOnePendingEvent();
    PlayClicks(1, kClickPauseMs);
  }

  const int style = RandomBetween(1, 6);
  DepackerSprites sprites;
  const std::int64_t start = ElapsedMs();
  for (;;) {
    PauseMs(1);
    DispatchOnePendingEvent();
    DrawDepackerFrame(sprites, style, kScreenWidth, kScreenHeight);
    FlipScreen();
    if (ElapsedMs() - start > kRasterDurationMs) break;
  }
}
