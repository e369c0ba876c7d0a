// Small helpers shared by the ICE! tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sndh {

// Spaces are dropped and each pair of hex digits becomes one byte; an odd trailing digit is
// ignored.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The characters are copied as raw bytes, without a terminator.
inline std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A file that cannot be opened reads as an empty vector.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The tests skip themselves when this directory or its samples are absent.
inline std::filesystem::path IceSampleDir() {
  return std::filesystem::path(DEMO_SHARED_DIR) / "reference" / "ice-samples";
}

}  // namespace sndh
