/*
 * Reads a BMP asset's header fields and palette from its raw bytes, loads an asset through the
 * image layer, and formats colours for test messages. LoadAssetImage loads under a chosen number,
 * then fetches the image by that same number.
 */
#include "bmp_headers.h"

#include <cstdio>

namespace {
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}
}  // namespace

StoredBmp ReadStoredBmp(const Asset& a) {
  StoredBmp b;
  // 54 bytes is the 14-byte file header plus the 40-byte info header; shorter or unmarked data
  // returns ok false with every field zero.
  if (a.size < 54 || a.data[0] != 'B' || a.data[1] != 'M') return b;
  const std::uint8_t* d = a.data;
  b.fileSizeField = U32(d + 2);
  b.pixelOffset = U32(d + 10);
  b.infoSize = U32(d + 14);
  b.width = static_cast<std::int32_t>(U32(d + 18));
  b.height = static_cast<std::int32_t>(U32(d + 22));
  b.planes = d[26] | d[27] << 8;
  b.bits = d[28] | d[29] << 8;
  b.compression = U32(d + 30);
  b.coloursUsed = U32(d + 46);
  // Palette entries take 4 bytes each, stored blue, green, red, then an unused byte.
  for (std::uint32_t at = 54; at + 4 <= b.pixelOffset && at + 4 <= a.size; at += 4)
    b.palette.push_back(Rgb(d[at + 2], d[at + 1], d[at]));
  b.ok = true;
  return b;
}

const Image* LoadAssetImage(AssetId id, int number) {
  const Asset a = GetAsset(id);
  if (!LoadImageFromBmp(number, a.data, a.size)) return nullptr;
  return FindImage(number);
}

std::string ColourText(Colour c) {
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%d, %d, %d)", RedOf(c), GreenOf(c), BlueOf(c));
  return text;
}
