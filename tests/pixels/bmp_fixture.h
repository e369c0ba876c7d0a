#pragma once
#include <cstdint>
#include <vector>

#include "pixels/colour.h"

// Writes small BMP files for the tests. rows lists the pixels top row first:
// palette indices for 1, 4 and 8 bits, colours for 24 bits.
struct BmpFixture {
  int bits = 24;
  int width = 0;
  std::vector<std::vector<std::uint32_t>> rows;
  std::vector<Colour> palette;
  bool topDown = false;
  std::uint32_t coloursUsed = 0;  // as written in the header; 0 means a full palette
};
std::vector<std::uint8_t> WriteBmp(const BmpFixture& fixture);

// Header fields at their byte offsets, for forging bad files.
constexpr std::size_t kBmpPixelOffsetAt = 10;
constexpr std::size_t kBmpHeaderSizeAt = 14;
constexpr std::size_t kBmpWidthAt = 18;
constexpr std::size_t kBmpHeightAt = 22;
constexpr std::size_t kBmpPlanesAt = 26;
constexpr std::size_t kBmpBitsAt = 28;
constexpr std::size_t kBmpCompressionAt = 30;
constexpr std::size_t kBmpColoursUsedAt = 46;
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
