#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixels/colour.h"

// BMP decoding from bytes in memory: BITMAPFILEHEADER, a 40-byte
// BITMAPINFOHEADER, 1-, 4-, 8- and 24-bit BI_RGB, bottom-up or top-down rows.
// Every picture decodes to Colour pixels, row 0 at the top.

enum class BmpStatus {
  Ok,
  Truncated,
  BadSignature,
  UnsupportedHeader,
  UnsupportedDepth,
  UnsupportedCompression,
  BadSize,
  TooLarge,
  BadPaletteIndex,
};
const char* BmpStatusText(BmpStatus status);

struct BmpInfo {
  int width = 0;
  int height = 0;  // always positive
  int bitsPerPixel = 0;
  bool topDown = false;
  std::vector<Colour> palette;  // empty for 24-bit pictures
};

// Largest picture accepted, in pixels, so that a forged header cannot ask for gigabytes.
constexpr std::int64_t kMaxBmpPixels = 16 * 1024 * 1024;

// Reads the headers and palette only.
BmpStatus ProbeBmp(const std::uint8_t* data, std::size_t size, BmpInfo* info);
// Decodes the whole picture; on failure pixels is left empty.
BmpStatus DecodeBmp(const std::uint8_t* data, std::size_t size, BmpInfo* info,
                    std::vector<Colour>* pixels);
