#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pixels/colour.h"

using Bytes = std::vector<std::uint8_t>;

// A picture as it is stored: 24-bit pixels, or palette indices for 1 and 4 bits.
struct Picture {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;              // 1, 4 or 24
  std::vector<Colour> palette;        // 2 or 16 entries for 1 and 4 bits, empty for 24
  std::vector<std::uint32_t> pixels;  // width * height, row 0 at the top

  Picture() = default;
  Picture(int w, int h, int bits, std::vector<Colour> pal, std::uint32_t fill = 0)
      : width(w),
        height(h),
        bitsPerPixel(bits),
        palette(std::move(pal)),
        pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A BMP file: BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER, the full palette,
// rows bottom-up padded to 4 bytes, BI_RGB.
Bytes EncodeBmp(const Picture& picture);

// UTF-16LE without a byte order mark and without a terminating 0.
Bytes EncodeUtf16(const std::string& ascii);
