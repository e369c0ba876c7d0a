// music_trace FILE SUBTUNE SECONDS
//
// Prints the YM2149 registers after every PLAY call (50 per second) of an SNDH
// file, packed with ICE! or not, with the tone periods read as note names: a
// way to see what a tune plays without listening to it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ice.h"
#include "sndh_probe.h"
#include "ym2149.h"

namespace {

std::string NoteName(int period) {
  if (period <= 0) return "---";
  static const char *kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                 "F#", "G-", "G#", "A-", "A#", "B-"};
  const double frequency = kYmClockAtariSt / (16.0 * period);
  const int note = static_cast<int>(std::lround(57 + 12 * std::log2(frequency / 440.0)));
  if (note < 0 || note > 119) return "???";
  return std::string(kNames[note % 12]) + std::to_string(note / 12);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: music_trace FILE SUBTUNE SECONDS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (data.size() >= 4 && data[0] == 'I' && data[1] == 'C' && data[2] == 'E' && data[3] == '!') {
    std::vector<uint8_t> unpacked;
    const IceStatus status = ice_depack(data.data(), data.size(), &unpacked);
    if (status != IceStatus::Ok) {
      std::fprintf(stderr, "music_trace: %s\n", ice_status_text(status));
      return 1;
    }
    data = unpacked;
  }
  const SndhRun run = RunSndh(data, std::atoi(argv[2]), std::atoi(argv[3]) * 50);
  for (size_t f = 0; f < run.frames.size(); ++f) {
    const YmFrame &y = run.frames[f];
    std::printf("%5zu", f);
    for (int c = 0; c < 3; ++c) {
      const bool tone = !(y.regs[7] & (1 << c)), noise = !(y.regs[7] & (8 << c));
      std::printf("  %s %4d %c%c v%2d", NoteName(YmTonePeriod(y, c)).c_str(), YmTonePeriod(y, c),
                  tone ? 'T' : '.', noise ? 'N' : '.', y.regs[8 + c] & 0x1F);
    }
    std::printf("  n%2d e%4d%s\n", y.regs[6] & 31, y.regs[11] | y.regs[12] << 8,
                y.shape_written ? " R13" : "");
  }
  if (!run.ok) {
    std::fprintf(stderr, "music_trace: %s\n", run.error.c_str());
    return 1;
  }
  return 0;
}
