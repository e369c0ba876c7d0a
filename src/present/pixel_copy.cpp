/*
 * Checks that the pitch holds a whole row, then converts each canvas pixel into the surface's
 * layout and writes it. Only a row's pixel bytes are written, so any padding at the end of a
 * longer pitch stays as it was. X8B8G8R8 matches the canvas and is copied a row at a time.
 */
#include "present/pixel_copy.h"

#include <cstring>

namespace {

// Red and blue trade places: turning the word with only them in it round by 16
// bits does both at once, in fewer vector steps than moving each channel.
std::uint32_t ToX8R8G8B8(Colour c) {
  // Example: 0x00332211 (red 0x11) gives redBlue 0x00330011, then 0x00110000 | 0x00002200 |
  // 0x00000033 = 0x00112233; the top byte is always dropped.
  const std::uint32_t redBlue = c & 0x00FF00FF;
  return (c & 0x0000FF00) | redBlue << 16 | redBlue >> 16;
}
std::uint16_t ToR5G6B5(Colour c) {
  // Keeps each channel's top bits: red 200 becomes 200 >> 3 = 25 in bits 11 to 15, and green keeps
  // six bits.
  return static_cast<std::uint16_t>((RedOf(c) >> 3) << 11 | (GreenOf(c) >> 2) << 5 |
                                    BlueOf(c) >> 3);
}
std::uint16_t ToX1R5G5B5(Colour c) {
  return static_cast<std::uint16_t>((RedOf(c) >> 3) << 10 | (GreenOf(c) >> 3) << 5 |
                                    BlueOf(c) >> 3);
}

template <typename Pixel, Pixel (*Convert)(Colour)>
void CopyRows(Canvas source, std::uint8_t* surface, int pitch) {
  for (int y = 0; y < source.height; ++y) {
    const Colour* in = source.Row(y);
    std::uint8_t* out = surface + static_cast<long>(y) * pitch;
    for (int x = 0; x < source.width; ++x) {
      const Pixel p = Convert(in[x]);
      std::memcpy(out + x * sizeof(Pixel), &p, sizeof(Pixel));  // surfaces are little-endian
    }
  }
}

// The canvas's own layout: each row as it is.
void CopyRowsAsTheyAre(Canvas source, std::uint8_t* surface, int pitch) {
  const std::size_t rowBytes = static_cast<std::size_t>(source.width) * sizeof(Colour);
  for (int y = 0; y < source.height; ++y)
    std::memcpy(surface + static_cast<long>(y) * pitch, source.Row(y), rowBytes);
}

}  // namespace

bool CopyToSurface(Canvas source, SurfaceFormat format, std::uint8_t* surface, int pitch) {
  if (!source.Valid() || surface == nullptr) return false;
  switch (format) {
    case SurfaceFormat::X8R8G8B8:
      // The pitch must fit every pixel of a row, e.g. at least 2560 bytes for a width of 640.
      if (pitch < source.width * 4) return false;
      CopyRows<std::uint32_t, ToX8R8G8B8>(source, surface, pitch);
      return true;
    case SurfaceFormat::X8B8G8R8:
      if (pitch < source.width * 4) return false;
      CopyRowsAsTheyAre(source, surface, pitch);
      return true;
    case SurfaceFormat::R5G6B5:
      // Two bytes per pixel here, so width 640 needs a pitch of at least 1280.
      if (pitch < source.width * 2) return false;
      CopyRows<std::uint16_t, ToR5G6B5>(source, surface, pitch);
      return true;
    case SurfaceFormat::X1R5G5B5:
      if (pitch < source.width * 2) return false;
      CopyRows<std::uint16_t, ToX1R5G5B5>(source, surface, pitch);
      return true;
    default: return false;
  }
}
