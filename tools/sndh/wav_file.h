// WAV files of any rate and channel count, 16-bit PCM or 32-bit IEEE float. Float
// files carry the extended 18-byte "fmt " chunk and a "fact" chunk, as the format asks.
#pragma once

#include <cstdint>
#include <vector>

// `samples` interleaved, -1.0 .. 1.0; 16-bit output is rounded and clamped.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, uint32_t rate, int channels,
                               bool as_float);
