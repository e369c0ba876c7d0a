#pragma once
#include <cstddef>
#include <cstdint>

#include "pixels/colour.h"

// Every asset the program shows or plays is compiled in as bytes; nothing is
// read from files at run time. Files come from assets/built/ (see assets/README.md).

struct Asset {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;  // 0 when the asset is not part of this build
};

enum class AssetId {
  LauncherPicture,       // launcher.bmp       798 x 405, 24-bit
  LevelGradientPicture,  // level_gradient.bmp 5 x 112, 24-bit
  TitleFontPicture,      // title_font.bmp     946 x 14, 4-bit
  Font16Picture,         // font16.bmp         993 x 16, 1-bit
  BigFontPicture,        // big_font.bmp       64 x 2116, 1-bit
  RedBarPicture,         // bar_red.bmp        14 x 41, 4-bit
  GreenBarPicture,       // bar_green.bmp      26 x 40, 4-bit
  BlueBarPicture,        // bar_blue.bmp       6 x 40, 4-bit
  DepackerBanner1,       // banner1.bmp        382 x 18, 1-bit
  DepackerBanner2,       // banner2.bmp        387 x 18, 1-bit
  DepackerBanner3,       // banner3.bmp        485 x 18, 1-bit
  DepackerBanner4,       // banner4.bmp        334 x 18, 1-bit
  DriveSound,            // drive.wav          12034 samples
  StepClick,             // click.wav          1887 samples
  CreditLine1,           // credit1.u16 ... UTF-16LE, ending 0 character
  CreditLine2,
  CreditLine3,
  CreditLine4,
  CreditLine5,
  CreditLine6,
  TubeText,        // tube_text.u16
  BigText,         // big_text.u16
  ScrollinesText,  // scrollines_text.u16
  LauncherMusic,   // launcher_music.ice
  DemoMusic,       // demo_music.ice
  ReplayLibrary,   // replay.dll (the machine's own layout: PE32 or PE32+)
  Count
};

Asset GetAsset(AssetId id);
const char* AssetFileName(AssetId id);

// A text asset as a zero-terminated string of 16-bit characters ("" when absent).
const char16_t* AssetText(AssetId id);
// Its length in characters, without the ending 0.
int AssetTextLength(AssetId id);

inline constexpr Colour BigLetterGradientColors[12] = {
    Rgb(0, 160, 0),    Rgb(160, 0, 192),  Rgb(224, 64, 96), Rgb(224, 32, 128),
    Rgb(160, 0, 224),  Rgb(96, 160, 224), Rgb(32, 224, 32), Rgb(160, 128, 0),
    Rgb(224, 32, 128), Rgb(224, 64, 96),  Rgb(160, 0, 192), Rgb(0, 160, 0)};

inline constexpr Colour ScrollinesGradientColors[3] = {Rgb(255, 0, 0), Rgb(255, 255, 0),
                                                       Rgb(255, 0, 0)};
