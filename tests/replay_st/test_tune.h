// Our assembled test tunes (tests/replay_st/fixtures/*.s), read by name from
// REPLAY_ST_TUNE_DIR, which each test target that uses them defines.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The tune's bytes, or none if it is missing.
inline std::vector<uint8_t> LoadTune(const std::string& name) {
  std::ifstream in(std::string(REPLAY_ST_TUNE_DIR) + "/" + name + ".sndh", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}
