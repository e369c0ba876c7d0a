/*
 * Builds a WAV file in memory. EncodeWavHeader writes the RIFF header for a known frame count, and
 * EncodeWavSamples appends interleaved samples after it. Both write every field little-endian
 * through Put16 and Put32, and callers must pass the same as_float to both.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sndh {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Writing the low half first keeps the 32-bit value little-endian.
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWavHeader(uint64_t frames, uint32_t rate, int channels, bool as_float) {
  const uint32_t bytes_per_sample = as_float ? 4 : 2;
  const uint32_t data_bytes = uint32_t(frames * uint64_t(channels) * bytes_per_sample);
  const uint32_t fmt_bytes = as_float ? 18 : 16;
  const uint32_t fact_bytes = as_float ? 12 : 0;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // Counts every byte after the RIFF size field: for PCM with 176400 data bytes, 4+24+0+176408 =
  // 176436.
  Put32(out, 4 + (8 + fmt_bytes) + fact_bytes + (8 + data_bytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, fmt_bytes);
  Put16(out, as_float ? 3 : 1);  // IEEE float or PCM
  Put16(out, uint32_t(channels));
  Put32(out, rate);
  Put32(out, rate * uint32_t(channels) * bytes_per_sample);
  Put16(out, uint32_t(channels) * bytes_per_sample);
  Put16(out, bytes_per_sample * 8);
  if (as_float) {
    Put16(out, 0);  // no extension
    PutTag(out, "fact");
    Put32(out, 4);
    Put32(out, uint32_t(frames));
  }
  PutTag(out, "data");
  Put32(out, data_bytes);
  return out;
}

void EncodeWavSamples(const float* samples, size_t count, bool as_float,
                      std::vector<uint8_t>* out) {
  for (size_t i = 0; i < count; ++i) {
    const float s = samples[i];
    if (as_float) {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      Put32(*out, bits);
    } else {
      // Scaling by 32767 maps -1.0 to -32767, and 0.5 gives 16383.5, which lround rounds to 16384.
      long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
      // Going through int16_t keeps the two's-complement bits, so -1 is written as 0xFFFF.
      Put16(*out, uint32_t(uint16_t(int16_t(v))));
    }
  }
}

}  // namespace sndh
