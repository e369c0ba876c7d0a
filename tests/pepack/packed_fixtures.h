// The loader's fixture DLLs packed by pepack with the stub of their machine, and a
// plain mapping of an image (sections at their RVAs, relocations applied) to compare
// packed and original images byte for byte.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image_unpack.h"
#include "loader_fixtures.h"
#include "pe_pack.h"
#include "pe_view.h"

namespace packtest {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

inline std::vector<std::uint8_t> Stub(const std::string& machine) {
  return ReadBytes(std::string(PEPACK_STUB_DIR) + "/pepack_stub_" + machine + ".bin");
}

inline std::vector<std::uint8_t> Fixture(const std::string& machine, const std::string& name) {
  return ReadBytes(fixtures::Path(machine, name));
}

// Packs a fixture; an empty result with the error in `error`.
inline std::vector<std::uint8_t> Packed(const std::string& machine, const std::string& name,
                                        std::string* error = nullptr) {
  std::vector<std::uint8_t> out;
  const std::string why = pepack::PackImage(Fixture(machine, name), Stub(machine), &out);
  if (error != nullptr) *error = why;
  return out;
}

// The image as a loader lays it out at preferred base + delta: headers, each
// section's raw data at its RVA, every relocation of its table applied.
inline std::vector<std::uint8_t> Map(const std::vector<std::uint8_t>& file, std::uint64_t delta) {
  pepack::PeView pe;
  if (!pepack::ReadPeView(file, &pe).empty()) return {};
  std::vector<std::uint8_t> image(pe.sizeOfImage, 0);
  std::copy(file.begin(), file.begin() + pe.sizeOfHeaders, image.begin());
  for (const pepack::Section& s : pe.sections)
    std::copy(file.begin() + s.rawOffset, file.begin() + s.rawOffset + s.rawSize,
              image.begin() + s.virtualAddress);
  const pepack::Directory dir = pe.directories[pepack::kRelocationDirectory];
  for (std::uint32_t at = dir.rva; at + 8 <= dir.rva + dir.size;) {
    const std::uint32_t page = pepack::Get32(&image[at]);
    const std::uint32_t size = pepack::Get32(&image[at + 4]);
    if (size < 8) break;
    for (std::uint32_t e = at + 8; e < at + size; e += 2) {
      const std::uint16_t entry = pepack::Get16(&image[e]);
      std::uint8_t* word = &image[page + (entry & 0xFFFu)];
      if (entry >> 12 == 3) pepack::Put32(word, pepack::Get32(word) + static_cast<std::uint32_t>(delta));
      if (entry >> 12 == 10) pepack::Put64(word, pepack::Get64(word) + delta);
    }
    at += size;
  }
  return image;
}

// The RVA of the info block: the entry point is the stub's code, which follows it.
inline std::uint32_t InfoRva(const std::vector<std::uint8_t>& packed) {
  pepack::PeView pe;
  pepack::ReadPeView(packed, &pe);
  return pe.entryPoint - PEPACK_INFO_SIZE;
}

}  // namespace packtest
