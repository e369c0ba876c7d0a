#include "bmp_fixture.h"

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::vector<std::uint8_t> WriteBmp(const BmpFixture& f) {
  const int height = static_cast<int>(f.rows.size());
  const std::size_t rowBytes = (static_cast<std::size_t>(f.width) * f.bits + 31) / 32 * 4;
  const std::size_t paletteBytes = f.palette.size() * 4;
  const std::size_t pixelOffset = 14 + 40 + paletteBytes;
  std::vector<std::uint8_t> out(pixelOffset + rowBytes * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, kBmpPixelOffsetAt, static_cast<std::uint32_t>(pixelOffset));
  Put32(out, kBmpHeaderSizeAt, 40);
  Put32(out, kBmpWidthAt, static_cast<std::uint32_t>(f.width));
  Put32(out, kBmpHeightAt, static_cast<std::uint32_t>(f.topDown ? -height : height));
  Put16(out, kBmpPlanesAt, 1);
  Put16(out, kBmpBitsAt, static_cast<std::uint16_t>(f.bits));
  Put32(out, kBmpColoursUsedAt, f.coloursUsed);
  for (std::size_t i = 0; i < f.palette.size(); ++i) {
    const Colour c = f.palette[i];
    out[54 + 4 * i] = static_cast<std::uint8_t>(BlueOf(c));
    out[54 + 4 * i + 1] = static_cast<std::uint8_t>(GreenOf(c));
    out[54 + 4 * i + 2] = static_cast<std::uint8_t>(RedOf(c));
  }
  for (int y = 0; y < height; ++y) {
    const int stored = f.topDown ? y : height - 1 - y;
    std::uint8_t* row = out.data() + pixelOffset + rowBytes * stored;
    for (int x = 0; x < f.width; ++x) {
      const std::uint32_t v = f.rows[y][x];
      if (f.bits == 24) {
        row[3 * x] = static_cast<std::uint8_t>(BlueOf(v));
        row[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(v));
        row[3 * x + 2] = static_cast<std::uint8_t>(RedOf(v));
      } else {
        const int perByte = 8 / f.bits;
        const int shift = 8 - f.bits * (x % perByte + 1);
        row[x / perByte] |= static_cast<std::uint8_t>(v << shift);
      }
    }
  }
  return out;
}
