// WAV files of any rate and channel count, 16-bit PCM or 32-bit IEEE float. Float
// files carry the extended 18-byte "fmt " chunk and a "fact" chunk, as the format asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sndh {

// The header of a file of `frames` frames; the samples follow it.
std::vector<uint8_t> EncodeWavHeader(uint64_t frames, uint32_t rate, int channels, bool as_float);

// Appends `count` interleaved samples (-1.0 .. 1.0; 16-bit output is rounded and clamped).
void EncodeWavSamples(const float* samples, size_t count, bool as_float, std::vector<uint8_t>* out);

// The largest number of data bytes a WAV file's 32-bit sizes can describe.
inline constexpr uint64_t kWavMaxDataBytes = 0xFFFFFFFFull - 64;

}  // namespace sndh
