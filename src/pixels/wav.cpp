#include "pixels/wav.h"

#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 1;

std::uint32_t Read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

bool ParseWav(const std::uint8_t* data, std::size_t size, WavSound& out) {
  if (data == nullptr || size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "WAVE"))
    return false;
  // The RIFF size may not claim more than is there; a smaller one ends the chunks early.
  const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(Read32(data + 4));
  if (riffEnd > size || riffEnd < 12) return false;
  const std::size_t end = static_cast<std::size_t>(riffEnd);

  WavSound wav;
  bool haveFormat = false;
  bool haveData = false;
  std::size_t pos = 12;
  while (end - pos >= 8) {
    const std::uint8_t* chunk = data + pos;
    const std::uint64_t chunkSize = Read32(chunk + 4);
    const std::size_t body = pos + 8;
    if (chunkSize > end - body) return false;  // runs past the end
    if (IsTag(chunk, "fmt ")) {
      if (haveFormat || chunkSize < 16) return false;
      const std::uint8_t* f = data + body;
      if (Read16(f) != kFormatPcm) return false;
      wav.channels = Read16(f + 2);
      wav.samplesPerSecond = static_cast<int>(Read32(f + 4));
      wav.blockAlign = Read16(f + 12);
      wav.bitsPerSample = Read16(f + 14);
      if (wav.channels < 1 || wav.channels > 2) return false;
      if (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) return false;
      if (wav.samplesPerSecond < 1000 || wav.samplesPerSecond > 192000) return false;
      if (wav.blockAlign != wav.channels * wav.bitsPerSample / 8) return false;
      haveFormat = true;
    } else if (IsTag(chunk, "data")) {
      if (haveData) return false;
      wav.samples = data + body;
      wav.sampleBytes = static_cast<std::size_t>(chunkSize);
      haveData = true;
    }
    // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
    const std::uint64_t next = body + chunkSize + (chunkSize & 1);
    if (next >= end) break;
    pos = static_cast<std::size_t>(next);
  }
  if (!haveFormat || !haveData) return false;
  wav.sampleBytes -= wav.sampleBytes % static_cast<std::size_t>(wav.blockAlign);
  if (wav.sampleBytes == 0) return false;
  out = wav;
  return true;
}
