// The header of an SNDH file: the tags between "SNDH" at offset 12 and "HDNS".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sndh {

// The hardware a tune says it uses (FLAG tag), one bit per letter we know:
// y YM2149, e STE DMA sound, l LMC1992 (microwire), a b c d the MFP timers, h the
// horizontal blank. Other letters are kept as text in SndhInfo::other_flags.
enum SndhHardware : uint32_t {
  kSndhYm = 1u << 0,
  kSndhSteDma = 1u << 1,
  kSndhLmc = 1u << 2,
  kSndhTimerA = 1u << 3,
  kSndhTimerB = 1u << 4,
  kSndhTimerC = 1u << 5,
  kSndhTimerD = 1u << 6,
  kSndhHbl = 1u << 7,
};

struct SndhInfo {
  std::string title, composer, ripper, converter, year, flags;
  int year_number = 0;             // the first four-digit year in YEAR, 0 when none
  int subtunes = 1;                // ##nn; 1 when absent
  int default_subtune = 1;         // !#nn
  char timer = 'C';                // 'A'..'D' for the MFP timers, 'V' for the VBL
  int rate_hz = 50;                // play calls per second
  std::vector<uint16_t> seconds;   // TIME: length of each subtune, 0 = unknown
  std::vector<uint32_t> frames;    // FRMS: length of each subtune in play calls, 0 = endless
  std::vector<std::string> names;  // !#SN: one per subtune (empty when not given)
  bool has_flag_tag = false;
  uint32_t hardware = 0;    // SndhHardware bits from FLAG
  std::string other_flags;  // FLAG letters outside the known set
};

inline constexpr size_t kSndhHeaderScan = 4096;  // tags are looked for this far at most

// True when `data` is an unpacked SNDH file ("SNDH" at offset 12). Reads the tags it
// knows, skips unknown bytes, stray NULs and repeated tags, and stops at "HDNS" or
// after kSndhHeaderScan bytes. Out-of-range values keep their defaults; per-subtune
// tables are read for as many subtunes as ##nn gives, and no further than the header.
bool SndhParseTags(const uint8_t* data, size_t size, SndhInfo* info);

// Whether the tune needs the STE's sound hardware: its FLAG names the DMA sound or the
// LMC1992; without a FLAG tag nobody can tell, so the STE's hardware is offered.
bool SndhWantsSte(const SndhInfo& info);

}  // namespace sndh
