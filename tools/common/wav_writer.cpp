/*
 * Builds mono PCM WAV files in memory: Header lays out the 44 bytes from the rate, sample width
 * and data size, and each encoder appends its samples after it. WriteWav16 then writes the 16-bit
 * encoding to disk in one call.
 */
#include "wav_writer.h"

#include <fstream>

namespace {

// Appends the low `bytes` bytes of value, least significant first, as RIFF stores its numbers.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The 44-byte header of a mono file whose samples take `data_bytes`.
std::vector<std::uint8_t> Header(std::uint32_t rate, int bits, std::uint32_t data_bytes) {
  const std::uint32_t block = static_cast<std::uint32_t>(bits / 8);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  // The RIFF size counts everything after these first eight bytes: 1000 16-bit samples give 2000
  // data bytes, 2036 here and a 2044-byte file.
  PutLe(out, 36 + data_bytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, rate, 4);
  PutLe(out, rate * block, 4);  // bytes per second
  PutLe(out, block, 2);         // bytes per sample frame
  PutLe(out, static_cast<std::uint32_t>(bits), 2);
  PutTag(out, "data");
  PutLe(out, data_bytes, 4);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeWav8(const std::vector<std::uint8_t>& samples, std::uint32_t rate) {
  std::vector<std::uint8_t> out = Header(rate, 8, static_cast<std::uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples,
                                      std::uint32_t rate) {
  std::vector<std::uint8_t> out = Header(rate, 16, static_cast<std::uint32_t>(samples.size() * 2));
  // The cast keeps the two's-complement bits, so -2 becomes 0xFFFE and is stored as FE FF.
  for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

bool WriteWav16(const std::string& path, const std::vector<std::int16_t>& samples,
                std::uint32_t rate) {
  const std::vector<std::uint8_t> wav = EncodeWav16(samples, rate);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  file.close();
  // Checking fail() after close also catches a file that never opened, since writing to it sets
  // the stream's error state.
  return !file.fail();
}
