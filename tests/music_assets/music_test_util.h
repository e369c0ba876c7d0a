// Shared helpers of the music asset tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool HaveM68kBinutils() {
  return std::system(
             "command -v m68k-linux-gnu-as > /dev/null 2>&1 && "
             "command -v m68k-linux-gnu-objcopy > /dev/null 2>&1") == 0;
}

// A fresh folder under the system's temporary folder, unique to this process
// and name.
inline std::filesystem::path TestWorkDir(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("music_tests_" + std::to_string(::getpid()) + "_" + name);
}
