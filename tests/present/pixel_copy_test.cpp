/*
 * Tests CopyToSurface, which writes a Canvas of Colour values into a raw surface at a given pitch
 * in one of several SurfaceFormat byte layouts and returns false when it cannot. Each surface is
 * first filled with 0xEE, so any byte the copy should leave alone shows up as changed.
 */
#include "present/pixel_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of three pixels copied into a surface whose pitch leaves a gap that must stay untouched.
TEST(CopyToSurface, WritesEachFormatsByteOrder) {
  Colour row[3] = {Rgb(0x12, 0x34, 0x56), Rgb(255, 0, 0), Rgb(0, 0, 255)};
  const Canvas source{row, 3, 1, 3};
  struct Case {
    SurfaceFormat format;
    std::vector<std::uint8_t> bytes;  // little-endian, as the surface holds them
  };
  const Case cases[] = {
      {SurfaceFormat::X8R8G8B8, {0x56, 0x34, 0x12, 0, 0, 0, 255, 0, 255, 0, 0, 0}},
      {SurfaceFormat::X8B8G8R8, {0x12, 0x34, 0x56, 0, 255, 0, 0, 0, 0, 0, 255, 0}},
      // 0x12>>3=2, 0x34>>2=13, 0x56>>3=10: 2<<11|13<<5|10 = 0x11AA
      {SurfaceFormat::R5G6B5, {0xAA, 0x11, 0x00, 0xF8, 0x1F, 0x00}},
      // 2<<10|6<<5|10 = 0x08CA
      {SurfaceFormat::X1R5G5B5, {0xCA, 0x08, 0x00, 0x7C, 0x1F, 0x00}},
  };
  for (const Case& c : cases) {
    // The pitch passed is the whole buffer size, so the four spare bytes are the gap after the
    // single row: 12 + 4 = 16 for the 32-bit formats, 6 + 4 = 10 for the 16-bit ones.
    std::vector<std::uint8_t> surface(c.bytes.size() + 4, 0xEE);
    ASSERT_TRUE(CopyToSurface(source, c.format, surface.data(), static_cast<int>(surface.size())));
    EXPECT_EQ(std::vector<std::uint8_t>(surface.begin(), surface.begin() + c.bytes.size()),
              c.bytes);
    EXPECT_EQ(surface.back(), 0xEE);
  }
}

// Rows long enough for the copy's wide steps, every pixel different; the bytes
// between the rows stay untouched.
TEST(CopyToSurface, LongRowsKeepEveryPixel) {
  // 37 pixels take 148 bytes, so a pitch of 156 leaves 8 untouched gap bytes after each row.
  constexpr int kWidth = 37, kHeight = 3, kPitch = kWidth * 4 + 8;
  std::vector<Colour> pixels;
  // 255 - i differs for every index, so no two pixels are equal.
  for (int i = 0; i < kWidth * kHeight; ++i) pixels.push_back(Rgb(i * 7, 255 - i, i * 3 + 1));
  const Canvas source{pixels.data(), kWidth, kHeight, kWidth};
  for (const SurfaceFormat format : {SurfaceFormat::X8R8G8B8, SurfaceFormat::X8B8G8R8}) {
    std::vector<std::uint8_t> surface(kPitch * kHeight, 0xEE);
    ASSERT_TRUE(CopyToSurface(source, format, surface.data(), kPitch));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Colour c = pixels[y * kWidth + x];
        const std::uint8_t* p = surface.data() + y * kPitch + x * 4;
        // Little-endian X8R8G8B8 stores blue first, while X8B8G8R8 stores red first; byte 3 must
        // always be 0.
        const bool redFirst = format == SurfaceFormat::X8B8G8R8;
        ASSERT_EQ(p[0], redFirst ? RedOf(c) : BlueOf(c)) << x << "," << y;
        ASSERT_EQ(p[1], GreenOf(c));
        ASSERT_EQ(p[2], redFirst ? BlueOf(c) : RedOf(c));
        ASSERT_EQ(p[3], 0);
      }
      for (int gap = kWidth * 4; gap < kPitch; ++gap) ASSERT_EQ(surface[y * kPitch + gap], 0xEE);
    }
  }
}

// Two pixels need 8 bytes in either 32-bit format, so a pitch of 4 must be refused, as must an
// unsupported format or an empty Canvas.
TEST(CopyToSurface, RefusesWhatItCannotWrite) {
  Colour row[2] = {0, 0};
  std::uint8_t surface[8];
  EXPECT_FALSE(CopyToSurface(Canvas{row, 2, 1, 2}, SurfaceFormat::Unsupported, surface, 8));
  EXPECT_FALSE(
      CopyToSurface(Canvas{row, 2, 1, 2}, SurfaceFormat::X8R8G8B8, surface, 4));  // pitch too short
  EXPECT_FALSE(CopyToSurface(Canvas{row, 2, 1, 2}, SurfaceFormat::X8B8G8R8, surface, 4));
  EXPECT_FALSE(CopyToSurface(Canvas{}, SurfaceFormat::X8R8G8B8, surface, 8));
}

}  // namespace
