#pragma once
#include <cstddef>
#include <cstdint>

// Reads a RIFF WAVE file held in memory: its `fmt ` and `data` chunks. Only
// integer PCM is accepted. The samples are not copied: `samples` points into
// the given bytes. Every chunk is checked against the end of the bytes.

struct WavSound {
  int channels = 0;
  int samplesPerSecond = 0;
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  int blockAlign = 0;     // bytes per sample frame, channels * bitsPerSample / 8
  const std::uint8_t* samples = nullptr;
  std::size_t sampleBytes = 0;  // whole sample frames only
};

// False for anything that is not a well-formed PCM WAV (then `out` is untouched).
bool ParseWav(const std::uint8_t* data, std::size_t size, WavSound& out);
