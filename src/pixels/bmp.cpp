/*
 * Checks an in-memory BMP's headers and palette, then turns its rows into Colour pixels with row 0
 * at the top. ReadHeaders does the work for both ProbeBmp and DecodeBmp. It checks signature,
 * header size, planes, depth, compression and size, then fills BmpInfo and a private Layout
 * holding the pixel offset and padded row length. It also confirms that every pixel byte lies
 * inside the data before anything is decoded. DecodeBmp then walks the rows, flipping bottom-up
 * storage, and expands 24-bit triples or packed palette indices.
 */
#include "pixels/bmp.h"

#include <cstdint>

#include "common/byte_reader.h"

namespace {

// Length of the file header. The palette begins this far in plus the info header size, e.g. 14 +
// 40 = 54 bytes.
constexpr std::size_t kFileHeaderSize = 14;

bool KnownInfoHeaderSize(std::uint32_t size) {
  // BITMAPINFOHEADER and its later extensions, which keep its first 40 bytes.
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

struct Layout {
  std::size_t pixelOffset = 0;
  std::int64_t rowBytes = 0;  // one stored row including its padding to 4 bytes
};

// ByteReader's ok flag is checked once after each group of reads rather than after every field. A
// short buffer is reported as Truncated at the end of that group.
BmpStatus ReadHeaders(const std::uint8_t* data, std::size_t size, BmpInfo* info, Layout* layout) {
  *info = BmpInfo{};
  if (data == nullptr) return BmpStatus::Truncated;
  ByteReader r{data, size};
  const std::uint16_t signature = r.U16();
  if (!r.ok) return BmpStatus::Truncated;
  if (signature != 0x4D42) return BmpStatus::BadSignature;  // "BM"
  r.U32();  // file size: often wrong in the wild, never trusted
  r.U32();  // reserved
  const std::uint32_t pixelOffset = r.U32();
  const std::uint32_t headerSize = r.U32();
  if (!r.ok) return BmpStatus::Truncated;
  if (!KnownInfoHeaderSize(headerSize)) return BmpStatus::UnsupportedHeader;
  const std::int32_t width = r.I32();
  const std::int32_t height = r.I32();
  const std::uint16_t planes = r.U16();
  const std::uint16_t bits = r.U16();
  const std::uint32_t compression = r.U32();
  r.U32();  // image size
  r.U32();  // horizontal resolution
  r.U32();  // vertical resolution
  const std::uint32_t coloursUsed = r.U32();
  r.U32();  // important colours
  if (!r.ok) return BmpStatus::Truncated;

  if (planes != 1) return BmpStatus::UnsupportedHeader;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return BmpStatus::UnsupportedDepth;
  if (compression != 0) return BmpStatus::UnsupportedCompression;
  // A negative height marks top-down rows. INT32_MIN is turned away because it has no positive int
  // counterpart for info->height.
  if (width <= 0 || height == 0 || height == INT32_MIN) return BmpStatus::BadSize;
  const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
  // The product is computed in 64 bits. 4096 x 4096 = 16,777,216 equals the cap and passes, while
  // 4097 x 4096 is TooLarge.
  if (std::int64_t{width} * rows > kMaxBmpPixels) return BmpStatus::TooLarge;

  info->width = width;
  info->height = static_cast<int>(rows);
  info->bitsPerPixel = bits;
  info->topDown = height < 0;

  if (bits <= 8) {
    // A coloursUsed of 0 means the full table, e.g. 16 entries at 4 bits. A count above 1 << bits
    // is rejected.
    const std::uint32_t maxEntries = 1u << bits;
    const std::uint32_t entries = coloursUsed == 0 ? maxEntries : coloursUsed;
    if (entries > maxEntries) return BmpStatus::BadSize;
    r.Seek(kFileHeaderSize + std::uint64_t{headerSize});
    info->palette.reserve(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint32_t bgrx = r.U32();
      if (!r.ok) {
        info->palette.clear();
        return BmpStatus::Truncated;
      }
      // The read value holds red in bits 16 to 23 and blue in the low byte, which Rgb reorders
      // into Colour's layout.
      info->palette.push_back(Rgb((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF));
    }
  }

  layout->pixelOffset = pixelOffset;
  // Rows are padded to whole 4-byte words. For width 10 at 4 bits, 40 bits give (40 + 31) / 32 * 4
  // = 8 bytes, while the last row needs only (40 + 7) / 8 = 5.
  layout->rowBytes = (std::int64_t{width} * bits + 31) / 32 * 4;
  // The last row may lack its padding; every byte a pixel needs must be there.
  const std::int64_t lastRowBytes = (std::int64_t{width} * bits + 7) / 8;
  const std::int64_t needed = layout->rowBytes * (rows - 1) + lastRowBytes;
  // pixelOffset is compared with size first, so size - pixelOffset cannot wrap around.
  if (pixelOffset > size || static_cast<std::uint64_t>(needed) > size - pixelOffset)
    return BmpStatus::Truncated;
  return BmpStatus::Ok;
}

}  // namespace

const char* BmpStatusText(BmpStatus status) {
  switch (status) {
    case BmpStatus::Ok: return "ok";
    case BmpStatus::Truncated: return "the data ends before the picture does";
    case BmpStatus::BadSignature: return "not a BMP file (no \"BM\" signature)";
    case BmpStatus::UnsupportedHeader: return "unsupported BMP header";
    case BmpStatus::UnsupportedDepth: return "unsupported bits per pixel (1, 4, 8 or 24 only)";
    case BmpStatus::UnsupportedCompression: return "compressed BMP (only uncompressed BI_RGB)";
    case BmpStatus::BadSize: return "invalid picture size or palette size";
    case BmpStatus::TooLarge: return "picture too large";
    case BmpStatus::BadPaletteIndex: return "pixel refers past the end of the palette";
  }
  // Reached only by a value outside the enumerators.
  return "unknown BMP status";
}

// The Layout is thrown away, but every check runs, including the one that the pixel bytes are all
// present.
BmpStatus ProbeBmp(const std::uint8_t* data, std::size_t size, BmpInfo* info) {
  Layout layout;
  return ReadHeaders(data, size, info, &layout);
}

BmpStatus DecodeBmp(const std::uint8_t* data, std::size_t size, BmpInfo* info,
                    std::vector<Colour>* pixels) {
  // Cleared first so that every failure path leaves pixels empty.
  pixels->clear();
  Layout layout;
  const BmpStatus status = ReadHeaders(data, size, info, &layout);
  if (status != BmpStatus::Ok) return status;

  const int width = info->width;
  const int height = info->height;
  const int bits = info->bitsPerPixel;
  const std::vector<Colour>& palette = info->palette;
  const std::size_t paletteSize = palette.size();
  pixels->resize(static_cast<std::size_t>(width) * height);

  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the bottom row first, so output row 0 reads stored row height - 1.
    const int storedRow = info->topDown ? y : height - 1 - y;
    const std::uint8_t* in = data + layout.pixelOffset + layout.rowBytes * storedRow;
    Colour* out = pixels->data() + static_cast<std::size_t>(y) * width;
    if (bits == 24) {
      // 24-bit pixels are stored blue, green, red and use no palette.
      for (int x = 0; x < width; ++x, in += 3) out[x] = Rgb(in[2], in[1], in[0]);
      continue;
    }
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel sits in the high bits. At 4 bits, x = 0 uses shift 4 and x = 1 shift 0;
      // at 1 bit, x = 3 uses shift 4.
      const int shift = 8 - bits * (x % perByte + 1);
      const unsigned index = (in[x / perByte] >> shift) & mask;
      // A palette shorter than 1 << bits is allowed when coloursUsed is smaller, so each index is
      // checked. On failure info stays filled but pixels is emptied.
      if (index >= paletteSize) {
        pixels->clear();
        return BmpStatus::BadPaletteIndex;
      }
      out[x] = palette[index];
    }
  }
  return BmpStatus::Ok;
}
