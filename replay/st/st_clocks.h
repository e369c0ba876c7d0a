// The clocks of each Atari machine a tune may run on, derived from the crystals the
// machines carry (facts and sources in docs/clocks.md). The machine, the YM2149's
// default, the tools and the benchmarks all take their clocks from here.
#pragma once

#include <cstdint>

namespace sndh {

enum class StModel { kStPal, kStNtsc, kSte };

// A tune without a machine flag may find STE hardware; an ST tune never touches it.
inline constexpr StModel kStDefaultModel = StModel::kSte;

struct StClocks {
  double master_hz;  // the video crystal the CPU clock is divided from
  double cpu_hz;     // 68000: master / 4
  uint32_t ym_hz;    // YM2149: CPU / 4 on the ST, its own 8.010613 MHz / 4 on the STE
  double mfp_hz;     // MFP 68901 timers: a 2.4576 MHz crystal of their own
};

inline constexpr double kMfpCrystalHz = 2457600.0;

// ST PAL: 32.084988 MHz. ST NTSC: 32.04245 MHz. STE (PAL): the same 32.084988 MHz for
// the CPU; the sound chip runs from an 8.010613 MHz clock / 4.
inline constexpr StClocks kStPalClocks = {32084988.0, 32084988.0 / 4, 2005312, kMfpCrystalHz};
inline constexpr StClocks kStNtscClocks = {32042450.0, 32042450.0 / 4, 2002653, kMfpCrystalHz};
inline constexpr StClocks kSteClocks = {32084988.0, 32084988.0 / 4, 2002653, kMfpCrystalHz};

inline constexpr StClocks StClocksOf(StModel model) {
  switch (model) {
    case StModel::kStPal: return kStPalClocks;
    case StModel::kStNtsc: return kStNtscClocks;
    case StModel::kSte: return kSteClocks;
  }
  return kStPalClocks;
}

}  // namespace sndh
