// Little-endian reads through a cursor that cannot run past the end of its bytes:
// every read past the end gives 0 and clears `ok` for good, so a parser reads a
// whole header and checks once. Used by the BMP, WAV and PE parsers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ByteReader {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  bool ok = true;

  // True when n more bytes are there; otherwise clears ok.
  bool Has(std::size_t n) {
    if (ok && data != nullptr && pos <= size && size - pos >= n) return true;
    ok = false;
    return false;
  }
  std::uint64_t Bytes(int n) {
    if (!Has(static_cast<std::size_t>(n))) return 0;
    std::uint64_t value = 0;
    for (int i = 0; i < n; ++i) value |= std::uint64_t{data[pos + i]} << (8 * i);
    pos += static_cast<std::size_t>(n);
    return value;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Bytes(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Bytes(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Bytes(4)); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint64_t U64() { return Bytes(8); }
  // The next four bytes equal `tag` (consumed either way).
  bool Tag(const char* tag) {
    if (!Has(4)) return false;
    const bool same = std::memcmp(data + pos, tag, 4) == 0;
    pos += 4;
    return same;
  }
  void Skip(std::size_t n) {
    if (Has(n)) pos += n;
  }
  // Moves to an absolute offset; past the end clears ok.
  void Seek(std::uint64_t offset) {
    if (offset > size)
      ok = false;
    else
      pos = static_cast<std::size_t>(offset);
  }
  std::size_t Remaining() const { return ok && pos <= size ? size - pos : 0; }
};
