/*
 * Turns a Picture into BMP bytes and an ASCII string into 16-bit little-endian code units. Put16
 * and Put32 write the low byte first, the byte order every header field uses. EncodeBmp works out
 * the padded row size and the palette size first. Those sizes fix the offsets written into the
 * headers, which come before the palette and then the rows.
 */
#include "asset_files.h"

namespace {
void Put16(Bytes& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}
}  // namespace

Bytes EncodeBmp(const Picture& picture) {
  const int bits = picture.bitsPerPixel;
  // Each row is padded up to a whole number of 32-bit words. For example, 993 pixels at 1 bit give
  // (993+31)/32*4 = 128 bytes, and 946 pixels at 4 bits give (3784+31)/32*4 = 476 bytes.
  const std::uint32_t rowBytes = (picture.width * bits + 31) / 32 * 4;
  // 24-bit pictures have no palette. 1 and 4 bits give 2 or 16 entries of 4 bytes each.
  const std::uint32_t paletteBytes = bits == 24 ? 0 : (1u << bits) * 4;
  const std::uint32_t pixelOffset = 14 + 40 + paletteBytes;
  const std::uint32_t imageBytes = rowBytes * picture.height;

  Bytes out;
  out.reserve(pixelOffset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelOffset + imageBytes);
  Put32(out, 0);
  Put32(out, pixelOffset);
  Put32(out, 40);
  Put32(out, picture.width);
  Put32(out, picture.height);  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);  // every palette entry present
  Put32(out, 0);
  if (bits != 24) {
    for (std::uint32_t i = 0; i < (1u << bits); ++i) {
      // A palette with fewer than 2^bits entries is padded with black.
      const Colour c = i < picture.palette.size() ? picture.palette[i] : kBlack;
      out.push_back(BlueOf(c));
      out.push_back(GreenOf(c));
      out.push_back(RedOf(c));
      out.push_back(0);
    }
  }
  // The height is written as a positive number, so the last picture row must be written first.
  for (int y = picture.height - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t v = picture.At(x, y);
      if (bits == 24) {
        row[3 * x] = BlueOf(v);
        row[3 * x + 1] = GreenOf(v);
        row[3 * x + 2] = RedOf(v);
      } else {
        const int perByte = 8 / bits;
        // The leftmost pixel takes the high bits of its byte. At 4 bits, even x gives shift 4 and
        // odd x gives shift 0; at 1 bit, x=0 gives shift 7.
        const int shift = 8 - bits * (x % perByte + 1);
        // The mask keeps an index wider than bits from spilling into the neighbouring pixels.
        row[x / perByte] |= static_cast<std::uint8_t>((v & ((1u << bits) - 1)) << shift);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

Bytes EncodeUtf16(const std::string& ascii) {
  Bytes out;
  // The uint8_t cast makes a byte above 127 come out as 0x00NN rather than 0xFFNN.
  for (char c : ascii) Put16(out, static_cast<std::uint8_t>(c));
  return out;
}
