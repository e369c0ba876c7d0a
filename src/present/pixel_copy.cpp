#include "present/pixel_copy.h"

#include <cstring>

namespace {

std::uint32_t ToX8R8G8B8(Colour c) {
  return static_cast<std::uint32_t>(RedOf(c)) << 16 | static_cast<std::uint32_t>(GreenOf(c)) << 8 |
         static_cast<std::uint32_t>(BlueOf(c));
}
std::uint16_t ToR5G6B5(Colour c) {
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

}  // namespace

bool CopyToSurface(Canvas source, SurfaceFormat format, std::uint8_t* surface, int pitch) {
  if (!source.Valid() || surface == nullptr) return false;
  switch (format) {
    case SurfaceFormat::X8R8G8B8:
      if (pitch < source.width * 4) return false;
      CopyRows<std::uint32_t, ToX8R8G8B8>(source, surface, pitch);
      return true;
    case SurfaceFormat::R5G6B5:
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
