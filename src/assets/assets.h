#pragma once
#include <cstddef>
#include <cstdint>

#include "assets/asset_list.h"
#include "pixels/colour.h"

// Every asset the program shows or plays is compiled in as bytes; nothing is
// read from files at run time. Files come from assets/built/ (see assets/README.md).

struct Asset {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;  // 0 when the asset is not part of this build
};

Asset GetAsset(AssetId id);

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
