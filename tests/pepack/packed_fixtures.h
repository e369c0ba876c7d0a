// The loader's fixture DLLs packed by pepack with the stub of their machine, and their
// plain mappings (pepack::MapImage) to compare packed and original images byte for byte.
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

// The RVA of the info block: the entry point is the stub's code, which follows it.
inline std::uint32_t InfoRva(const std::vector<std::uint8_t>& packed) {
  pepack::PeView pe;
  pepack::ReadPeView(packed, &pe);
  return pe.entryPoint - PEPACK_INFO_SIZE;
}

}  // namespace packtest
