#pragma once
#include <cstdint>
#include <vector>

// Synthesised floppy drive noises, 8-bit unsigned samples at 44100 Hz (128 is silence).
inline constexpr std::uint32_t kDriveSoundRate = 44100;

// The drive spinning up and its head seeking: 12034 samples.
std::vector<std::uint8_t> SynthesiseDriveSound();
// One crisp step of the head: 1887 samples.
std::vector<std::uint8_t> SynthesiseStepClick();
