// Lists the sounds in a recorded WAV file: where each one starts, how long it
// lasts, how loud it is, and how long it was quiet before. The end-to-end
// cases use it on the sound that Wine wrote while the program ran.
//
//   sound-onsets FILE [THRESHOLD] [GAP_MS]
//
// A sound is a run of 1 ms blocks whose peak reaches THRESHOLD (a fraction of
// full scale, 0.02 unless given); quiet of at least GAP_MS (100 unless given)
// separates two sounds. One line per sound: start_ms length_ms peak quiet_before_ms.
// A recording still being written has a data size of 0 in its header: then
// everything after the header counts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli.h"

namespace {

struct Recording {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  bool isFloat = false;
  std::size_t dataStart = 0;
  std::size_t dataBytes = 0;
};

std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool ReadHeader(const std::vector<std::uint8_t>& b, Recording& r) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  std::size_t pos = 12;
  bool haveFormat = false;
  while (pos + 8 <= b.size()) {
    const std::uint32_t size = Read32(b, pos + 4);
    const std::size_t body = pos + 8;
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && body + 16 <= b.size()) {
      const int tag = Read16(b, body);
      r.channels = Read16(b, body + 2);
      r.rate = static_cast<int>(Read32(b, body + 4));
      r.bits = Read16(b, body + 14);
      r.isFloat = tag == 3;
      haveFormat = (tag == 1 || tag == 3 || tag == 0xFFFE) && r.channels > 0 && r.rate > 0 &&
                   (r.bits == 8 || r.bits == 16 || r.bits == 32);
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      r.dataStart = body;
      const std::size_t rest = b.size() - body;
      r.dataBytes = (size == 0 || size > rest) ? rest : size;  // still being written
      return haveFormat;
    }
    pos = body + size + (size & 1);
  }
  return false;
}

// The sample as a fraction of full scale.
double SampleAt(const std::vector<std::uint8_t>& b, const Recording& r, std::size_t at) {
  switch (r.bits) {
    case 8: return (b[at] - 128) / 128.0;
    case 16: return static_cast<std::int16_t>(Read16(b, at)) / 32768.0;
    default: {
      const std::uint32_t raw = Read32(b, at);
      if (r.isFloat) {
        float f;
        std::memcpy(&f, &raw, 4);
        return f;
      }
      return static_cast<std::int32_t>(raw) / 2147483648.0;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Lists the sounds in a WAV recording, one line each: start_ms length_ms peak "
      "quiet_before_ms.",
      "sound-onsets"};
  SetUpToolCli(app);
  std::string path;
  double threshold = 0.02;
  int gapMs = 100;
  app.add_option("FILE", path, "the WAV recording")->required()->check(CLI::ExistingFile);
  app.add_option("THRESHOLD", threshold, "the peak that counts as sound, a fraction of full scale")
      ->check(CLI::Range(0.0, 1.0))
      ->capture_default_str();
  app.add_option("GAP_MS", gapMs, "the quiet in ms that separates two sounds")
      ->transform(DecimalInteger())
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;

  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  Recording r;
  if (!ReadHeader(bytes, r)) {
    std::fprintf(stderr, "sound-onsets: %s: not a PCM WAV recording\n", path.c_str());
    return 1;
  }
  const std::size_t frameBytes = static_cast<std::size_t>(r.channels) * (r.bits / 8);
  const std::size_t frames = r.dataBytes / frameBytes;
  const std::size_t blockFrames = static_cast<std::size_t>(r.rate) / 1000;  // 1 ms
  const std::size_t blocks = frames / blockFrames;

  std::vector<double> peak(blocks, 0.0);
  for (std::size_t k = 0; k < blocks; ++k)
    for (std::size_t f = k * blockFrames; f < (k + 1) * blockFrames; ++f)
      for (int c = 0; c < r.channels; ++c)
        peak[k] = std::max(
            peak[k],
            std::fabs(SampleAt(bytes, r, r.dataStart + f * frameBytes + c * (r.bits / 8))));

  std::printf("# %d Hz, %d channels, %d bits, %zu ms\n", r.rate, r.channels, r.bits, blocks);
  long start = -1, lastLoud = -1, quietBefore = 0, previousEnd = -1;
  double loudest = 0;
  for (std::size_t k = 0; k <= blocks; ++k) {
    const long ms = static_cast<long>(k);
    const bool loud = k < blocks && peak[k] >= threshold;
    if (start >= 0 && (k == blocks || (!loud && ms - lastLoud > gapMs))) {
      std::printf("%ld %ld %.3f %ld\n", start, lastLoud - start + 1, loudest, quietBefore);
      previousEnd = lastLoud;
      start = -1;
    }
    if (!loud) continue;
    if (start < 0) {
      start = ms;
      loudest = 0;
      quietBefore = ms - (previousEnd + 1);
    }
    lastLoud = ms;
    loudest = std::max(loudest, peak[k]);
  }
  return 0;
}
