// PE images made by hand, byte by byte, for what no linker produces: a section inside
// the headers' page, and an export table of four million names.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace crafted {

constexpr std::uint32_t kLfanew = 0x40;
constexpr std::uint32_t kOptional = kLfanew + 24;

constexpr std::uint32_t kRead = 0x40000000;
constexpr std::uint32_t kExecute = 0x20000000;
constexpr std::uint32_t kDiscardable = 0x02000000;
constexpr std::uint32_t kInitializedData = 0x40;
constexpr std::uint32_t kCode = 0x20;

inline void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  std::memcpy(b.data() + at, &v, 2);
}
inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

// Where one layout's headers end: the file header, the optional header with 16 data
// directories, one section header.
inline std::uint32_t HeadersEnd(bool wide) { return kOptional + (wide ? 0xF0 : 0xE0) + 40; }

// A DLL without imports, relocations or entry point, PE32 (i386) or PE32+ (x86-64):
// its headers, then one section of `raw` bytes at `va`, placed in the file right after
// the headers.
inline std::vector<std::uint8_t> OneSectionImage(std::uint32_t va, std::uint32_t raw,
                                                 std::uint32_t characteristics,
                                                 std::uint32_t sizeOfImage, bool wide = false) {
  const std::uint32_t optionalSize = wide ? 0xF0 : 0xE0;
  const std::uint32_t sectionTable = kOptional + optionalSize;
  const std::uint32_t headersEnd = HeadersEnd(wide);
  std::vector<std::uint8_t> b(headersEnd + raw);
  Put16(b, 0, 0x5A4D);
  Put32(b, 0x3C, kLfanew);
  Put32(b, kLfanew, 0x00004550);
  Put16(b, kLfanew + 4, wide ? 0x8664 : 0x14C);
  Put16(b, kLfanew + 6, 1);
  Put16(b, kLfanew + 20, static_cast<std::uint16_t>(optionalSize));
  Put16(b, kLfanew + 22, 0x2102);  // a DLL
  Put16(b, kOptional, wide ? 0x20B : 0x10B);
  Put32(b, kOptional + 8, raw);  // SizeOfInitializedData
  if (wide) {
    Put32(b, kOptional + 24, 0x10000000);  // ImageBase, 64 bits
  } else {
    Put32(b, kOptional + 28, 0x10000000);
  }
  Put32(b, kOptional + 32, 0x1000);  // SectionAlignment
  Put32(b, kOptional + 36, 0x20);    // FileAlignment
  Put32(b, kOptional + 56, sizeOfImage);
  Put32(b, kOptional + 60, headersEnd);  // SizeOfHeaders
  Put32(b, kOptional + (wide ? 108 : 92), 16);
  std::memcpy(b.data() + sectionTable, ".data", 5);
  Put32(b, sectionTable + 8, raw);
  Put32(b, sectionTable + 12, va);
  Put32(b, sectionTable + 16, raw);
  Put32(b, sectionTable + 20, headersEnd);
  Put32(b, sectionTable + 36, characteristics);
  return b;
}

// An export section of 4 Mi names: 1024 spelled "K0000" to "K1023", then 3072 spelled
// "k0000" to "k3071", each name 1024 times in a row (byte order: upper case first).
// Name position i has ordinal i % 65536, and function j the address 0x2000 + 4 j, so
// the function found tells which position answered.
constexpr std::uint32_t kNames = 4u << 20;
constexpr std::uint32_t kRepeat = 1024;
constexpr std::uint32_t kUpperNames = 1024;
constexpr std::uint32_t kFunctions = 65536;
constexpr std::uint32_t kSectionRva = 0x1000;

inline std::string NameOf(std::uint32_t distinct) {
  char text[16];
  if (distinct < kUpperNames) {
    std::snprintf(text, sizeof text, "K%04u", distinct);
  } else {
    std::snprintf(text, sizeof text, "k%04u", distinct - kUpperNames);
  }
  return text;
}

inline std::vector<std::uint8_t> HugeExportImage() {
  const std::uint32_t functions = 40;
  const std::uint32_t names = functions + 4 * kFunctions;
  const std::uint32_t ordinals = names + 4 * kNames;
  const std::uint32_t strings = ordinals + 2 * kNames;
  const std::uint32_t distinct = kNames / kRepeat;
  const std::uint32_t size = strings + 6 * distinct;
  const std::uint32_t sizeOfImage = (kSectionRva + size + 0xFFF) & ~0xFFFu;
  std::vector<std::uint8_t> b =
      OneSectionImage(kSectionRva, size, kInitializedData | kRead, sizeOfImage);
  Put32(b, kOptional + 96, kSectionRva);  // the export directory: the whole section
  Put32(b, kOptional + 100, size);
  std::uint8_t* section = b.data() + HeadersEnd(false);
  const auto put = [&](std::uint32_t at, std::uint32_t v, int bytes) {
    std::memcpy(section + at, &v, bytes);
  };
  put(20, kFunctions, 4);
  put(24, kNames, 4);
  put(28, kSectionRva + functions, 4);
  put(32, kSectionRva + names, 4);
  put(36, kSectionRva + ordinals, 4);
  for (std::uint32_t j = 0; j < kFunctions; ++j) put(functions + 4 * j, 0x2000 + 4 * j, 4);
  for (std::uint32_t d = 0; d < distinct; ++d)
    std::memcpy(section + strings + 6 * d, NameOf(d).c_str(), 6);
  for (std::uint32_t i = 0; i < kNames; ++i) {
    put(names + 4 * i, kSectionRva + strings + 6 * (i / kRepeat), 4);
    put(ordinals + 2 * i, i % kFunctions, 2);
  }
  return b;
}

}  // namespace crafted
