// WAV files as every tool writes them: mono PCM, a RIFF header with a 16-byte
// "fmt " chunk and one "data" chunk, 44 bytes before the samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 8-bit unsigned samples (128 is silence).
std::vector<std::uint8_t> EncodeWav8(const std::vector<std::uint8_t>& samples, std::uint32_t rate);

// 16-bit signed samples, stored little-endian.
std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, std::uint32_t rate);

// Writes EncodeWav16's file to `path`; false when it cannot be written whole.
bool WriteWav16(const std::string& path, const std::vector<std::int16_t>& samples,
                std::uint32_t rate);
