// sndh regs, sndh ym and sndh trace: what a tune writes to the YM2149, as a log of
// every write with its CPU cycle, as a YM6 file (one frame of the 16 registers per PLAY
// call), or as a table of those frames with the tone periods read as note names.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "commands.h"
#include "tune_file.h"

namespace sndh {

namespace {

struct RegisterWrite {
  uint64_t cycle;
  uint8_t reg, value;
};

void Record(void* user, uint64_t cycle, int reg, uint8_t value) {
  static_cast<std::vector<RegisterWrite>*>(user)->push_back({cycle, uint8_t(reg), value});
}

struct Run {
  int subtune = 0;
  PlayLength length;
  std::vector<RegisterWrite> writes;
  double cpu_hz = 0;  // the clocks of the machine the tune ran on
  uint32_t ym_hz = 0;
  int result = kExitOk;
};

// Plays the sub-tune for its length (no fade: registers do not fade), EXIT included,
// and keeps every register write.
Run PlayAndRecord(const TuneFile& file, const RegsOptions& options) {
  Run run;
  run.subtune = ChooseSubtune(file.tags.get(), options.subtune);
  if (!run.subtune) {
    run.result = ComplainNoSubtune(file, options.subtune);
    return run;
  }
  TunePtr tune = OpenTune(file, 44100);
  run.length = TuneLength(tune.get(), run.subtune, options.length, 0.0);
  SndhTuneSetLoops(tune.get(), 0, 0);
  SndhTuneSetRegisterHook(tune.get(), Record, &run.writes);
  SndhTuneSetMachine(tune.get(), options.machine);
  SndhResult result = SndhTuneStart(tune.get(), run.subtune);
  std::vector<float> frames(2 * 4410);
  for (size_t left = size_t(run.length.seconds * 44100 + 0.5); left > 0 && result == kSndhOk;) {
    size_t n = std::min<size_t>(left, 4410);
    result = SndhTuneRender(tune.get(), frames.data(), n);
    left -= n;
  }
  run.result = ComplainAboutTune(file.path, tune.get(), result);
  SndhTuneClocks(tune.get(), &run.cpu_hz, &run.ym_hz);
  SndhTuneStop(tune.get());
  return run;
}

// The registers after every PLAY call: frame k holds them after call k + 1 (due at
// cycle (k + 1) x period), every write before the middle of the next period. R13 is
// $FF in a frame where the envelope shape was not written.
std::vector<std::array<uint8_t, 16>> PlayFrames(const Run& run, int rate_hz, uint32_t count) {
  const double period = run.cpu_hz / rate_hz;
  std::vector<std::array<uint8_t, 16>> frames(count);
  uint8_t regs[16] = {};
  size_t next = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const double until = (k + 1.5) * period;
    bool shape_written = false;
    while (next < run.writes.size() && double(run.writes[next].cycle) < until) {
      const RegisterWrite& w = run.writes[next++];
      if (w.reg < 16) regs[w.reg] = w.value;
      shape_written |= w.reg == 13;
    }
    for (int r = 0; r < 14; ++r) frames[k][size_t(r)] = regs[r];
    frames[k][13] = shape_written ? regs[13] : 0xFF;  // $FF: leave the envelope running
    frames[k][14] = frames[k][15] = 0;                // no YM6 special effects
  }
  return frames;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}
// Byte by byte: GCC 12 warns wrongly about inserting a short literal range.
void PutChars(std::vector<uint8_t>& out, const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) out.push_back(uint8_t(text[i]));
}
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutChars(out, text.c_str(), text.size() + 1);
}

}  // namespace

int RunRegs(const RegsOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  Run run = PlayAndRecord(tune, options);
  if (run.result == kExitUsage) return run.result;
  // The clocks are the machine's the tune ran on, so that the log replays in time.
  std::string text = "# sndh regs: " + options.file + ", sub-tune " + std::to_string(run.subtune) +
                     ", " + std::to_string(run.length.seconds) + " s, then EXIT\n# cycle (68000 at " +
                     std::to_string(std::lround(run.cpu_hz)) + " Hz, YM2149 at " +
                     std::to_string(run.ym_hz) + " Hz) register value\n";
  char line[48];
  for (const RegisterWrite& w : run.writes) {
    std::snprintf(line, sizeof line, "%llu R%02u $%02X\n", (unsigned long long)w.cycle,
                  unsigned(w.reg), unsigned(w.value));
    text += line;
  }
  if (const int wrote = WriteFileBytes(options.out, std::vector<uint8_t>(text.begin(), text.end()));
      wrote != kExitOk)
    return wrote;
  std::printf("sndh: wrote %s (%zu register writes)\n", options.out.c_str(), run.writes.size());
  return run.result;
}

int RunYm(const RegsOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  Run run = PlayAndRecord(tune, options);
  if (run.result == kExitUsage) return run.result;

  const int rate_hz = SndhTunePlayRate(tune.tags.get());
  const uint32_t frame_count = uint32_t(std::lround(run.length.seconds * rate_hz));
  const std::vector<std::array<uint8_t, 16>> frames = PlayFrames(run, rate_hz, frame_count);

  std::vector<uint8_t> out;
  PutChars(out, "YM6!LeOnArD!", 12);
  Put32(out, frame_count);
  Put32(out, 1);                            // attributes: interleaved registers
  Put16(out, 0);                            // no digidrums
  Put32(out, run.ym_hz);               // the YM2149's clock on the tune's machine
  Put16(out, uint32_t(rate_hz));       // frames per second
  Put32(out, 0);                            // loop to frame 0
  Put16(out, 0);                            // no additional data
  PutText(out, SndhTuneTag(tune.tags.get(), "title"));
  PutText(out, SndhTuneTag(tune.tags.get(), "composer"));
  PutText(out, "sndh ym: sub-tune " + std::to_string(run.subtune));
  for (int r = 0; r < 16; ++r)
    for (uint32_t k = 0; k < frame_count; ++k) out.push_back(frames[k][size_t(r)]);
  PutChars(out, "End!", 4);
  if (const int wrote = WriteFileBytes(options.out, out); wrote != kExitOk) return wrote;
  std::printf("sndh: wrote %s (%u frames at %d Hz)\n", options.out.c_str(), frame_count,
              rate_hz);
  return run.result;
}

namespace {

// "A-4" for the period's nearest note on the tune's YM clock; "---" for period 0.
std::string NoteName(int period, uint32_t ym_hz) {
  if (period <= 0) return "---";
  static const char* kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                 "F#", "G-", "G#", "A-", "A#", "B-"};
  const double frequency = ym_hz / (16.0 * period);
  const int note = int(std::lround(57 + 12 * std::log2(frequency / 440.0)));
  if (note < 0 || note > 119) return "???";
  return std::string(kNames[note % 12]) + std::to_string(note / 12);
}

}  // namespace

int RunTrace(const RegsOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  Run run = PlayAndRecord(tune, options);
  if (run.result == kExitUsage) return run.result;
  const int rate_hz = SndhTunePlayRate(tune.tags.get());
  const uint32_t count = uint32_t(std::lround(run.length.seconds * rate_hz));
  const auto frames = PlayFrames(run, rate_hz, count);
  // Per PLAY call: each channel's note, period, tone and noise on, volume (16 and more:
  // the envelope); the noise period, the envelope period, R13 when written.
  for (uint32_t f = 0; f < count; ++f) {
    const auto& r = frames[f];
    std::printf("%5u", f);
    for (int c = 0; c < 3; ++c) {
      const int period = (r[size_t(2 * c + 1)] & 0x0F) << 8 | r[size_t(2 * c)];
      const bool tone = !(r[7] & (1 << c)), noise = !(r[7] & (8 << c));
      std::printf("  %s %4d %c%c v%2d", NoteName(period, run.ym_hz).c_str(), period,
                  tone ? 'T' : '.', noise ? 'N' : '.', r[size_t(8 + c)] & 0x1F);
    }
    std::printf("  n%2d e%5d%s\n", r[6] & 31, r[11] | r[12] << 8, r[13] != 0xFF ? " R13" : "");
  }
  return run.result;
}

}  // namespace sndh
