#include "pixels/wav.h"

#include "common/byte_reader.h"

namespace {

constexpr std::uint16_t kFormatPcm = 1;

}  // namespace

bool ParseWav(const std::uint8_t* data, std::size_t size, WavSound& out) {
  ByteReader riff{data, size};
  if (!riff.Tag("RIFF")) return false;
  // The RIFF size may not claim more than is there; a smaller one ends the chunks early.
  const std::uint64_t riffEnd = 8 + std::uint64_t{riff.U32()};
  if (!riff.Tag("WAVE") || riffEnd > size || riffEnd < 12) return false;
  ByteReader r{data, static_cast<std::size_t>(riffEnd), 12};

  WavSound wav;
  bool haveFormat = false;
  bool haveData = false;
  while (r.Remaining() >= 8) {
    const std::size_t tagAt = r.pos;
    r.Skip(4);
    const std::uint32_t chunkSize = r.U32();
    const std::size_t body = r.pos;
    if (chunkSize > r.Remaining()) return false;  // runs past the end
    if (ByteReader{data, size, tagAt}.Tag("fmt ")) {
      if (haveFormat || chunkSize < 16) return false;
      if (r.U16() != kFormatPcm) return false;
      wav.channels = r.U16();
      wav.samplesPerSecond = static_cast<int>(r.U32());
      r.U32();  // bytes per second, implied by the rest
      wav.blockAlign = r.U16();
      wav.bitsPerSample = r.U16();
      if (wav.channels < 1 || wav.channels > 2) return false;
      if (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) return false;
      if (wav.samplesPerSecond < 1000 || wav.samplesPerSecond > 192000) return false;
      if (wav.blockAlign != wav.channels * wav.bitsPerSample / 8) return false;
      haveFormat = true;
    } else if (ByteReader{data, size, tagAt}.Tag("data")) {
      if (haveData) return false;
      wav.samples = data + body;
      wav.sampleBytes = chunkSize;
      haveData = true;
    }
    // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
    const std::uint64_t next = std::uint64_t{body} + chunkSize + (chunkSize & 1);
    if (next >= riffEnd) break;
    r.Seek(next);
  }
  if (!haveFormat || !haveData) return false;
  wav.sampleBytes -= wav.sampleBytes % static_cast<std::size_t>(wav.blockAlign);
  if (wav.sampleBytes == 0) return false;
  out = wav;
  return true;
}
