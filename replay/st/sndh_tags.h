// The header of an SNDH file: the tags between "SNDH" at offset 12 and "HDNS".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SndhInfo {
  std::string title, composer, ripper, converter, year, flags;
  int subtunes = 1;               // ##nn; 1 when absent
  int default_subtune = 1;        // !#nn
  char timer = 'C';               // 'A'..'D' for the MFP timers, 'V' for the VBL
  int rate_hz = 50;               // play calls per second
  std::vector<uint16_t> seconds;  // TIME: length of each subtune, 0 = unknown
};

inline constexpr size_t kSndhHeaderScan = 4096;  // tags are looked for this far at most

// True when `data` is an unpacked SNDH file ("SNDH" at offset 12). Reads the tags it
// knows, skips unknown bytes, stray NULs and repeated tags, and stops at "HDNS" or
// after kSndhHeaderScan bytes. Out-of-range values keep their defaults.
bool SndhParseTags(const uint8_t* data, size_t size, SndhInfo* info);
