#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "pixels/images.h"

// The header fields of a stored BMP file, read straight from its bytes.
struct StoredBmp {
  bool ok = false;
  std::uint32_t fileSizeField = 0, pixelOffset = 0, infoSize = 0, compression = 0, coloursUsed = 0;
  std::int32_t width = 0, height = 0;
  int planes = 0, bits = 0;
  std::vector<Colour> palette;  // every entry that fits before the pixels
};
StoredBmp ReadStoredBmp(const Asset& asset);

// Loads an asset picture through the image layer under a scratch number and
// returns the image (null when it does not load).
const Image* LoadAssetImage(AssetId id, int number = 900);

inline bool RowIsUniform(const Image& image, int y) {
  for (int x = 1; x < image.width; ++x)
    if (image.pixels[y * image.width + x] != image.pixels[y * image.width]) return false;
  return true;
}
inline Colour PixelAt(const Image& image, int x, int y) {
  return image.pixels[y * image.width + x];
}
std::string ColourText(Colour c);
