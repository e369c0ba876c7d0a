// music-trace FILE SUBTUNE SECONDS [OUT]
//
// Prints the YM2149 registers after every PLAY call (50 per second) of an SNDH
// file, packed with ICE! or not, with the tone periods read as note names: a
// way to see what a tune plays without listening to it.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli.h"
#include "ice.h"
#include "sndh_output.h"
#include "sndh_probe.h"
#include "sndh_tags.h"
#include "st_machine.h"
#include "wav_writer.h"
#include "ym2149.h"

using sndh::IceDepack;
using sndh::IceStatus;
using sndh::IceStatusText;
using sndh::kStDefaultModel;
using sndh::kYmDefaultSampleRate;
using sndh::SndhInfo;
using sndh::SndhOutput;
using sndh::SndhOutputInit;
using sndh::SndhOutputProcess;
using sndh::SndhParseTags;
using sndh::StClocksOf;
using sndh::Ym2149;
using sndh::YmInit;
using sndh::YmRender;
using sndh::YmWrite;

namespace {

// The clock of the machine the probe runs the tune on.
constexpr uint32_t kTraceYmClock = StClocksOf(kStDefaultModel).ym_hz;

std::string NoteName(int period) {
  if (period <= 0) return "---";
  static const char* kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                 "F#", "G-", "G#", "A-", "A#", "B-"};
  const double frequency = kTraceYmClock / (16.0 * period);
  const int note = static_cast<int>(std::lround(57 + 12 * std::log2(frequency / 440.0)));
  if (note < 0 || note > 119) return "???";
  return std::string(kNames[note % 12]) + std::to_string(note / 12);
}

// Plays the recorded registers through the emulated chip, one frame per 1/50 s, and
// through the player's output stage (DC filter, gain, limiter), and writes a 16-bit
// mono WAV file.
bool WriteWav(const std::vector<YmFrame>& frames, const char* path) {
  Ym2149 ym;
  YmInit(ym, kTraceYmClock, kYmDefaultSampleRate);
  SndhOutput stage;
  SndhOutputInit(stage, kYmDefaultSampleRate);
  // The number of samples per PLAY call, since the trace holds one register frame per 1/50 s.
  const size_t per_frame = kYmDefaultSampleRate / 50;
  std::vector<float> chip(per_frame), stereo(2 * per_frame);
  std::vector<int16_t> pcm;
  pcm.reserve(frames.size() * per_frame);
  for (const YmFrame& frame : frames) {
    // Registers 0..12 are written every frame. R13 is written only when the recorded call wrote
    // it, because a write to R13 restarts the envelope and rewriting it on each frame would
    // restart it 50 times a second.
    for (int r = 0; r < 13; ++r) YmWrite(ym, r, frame.regs[r]);
    if (frame.shape_written) YmWrite(ym, 13, frame.regs[13]);
    YmRender(ym, chip.data(), per_frame);
    SndhOutputProcess(stage, chip.data(), nullptr, stereo.data(), per_frame);
    // Only the first sample of each output pair is kept, scaled to 16 bits, which makes the file
    // mono.
    for (size_t i = 0; i < per_frame; ++i)
      pcm.push_back(static_cast<int16_t>(std::lround(stereo[2 * i] * 32767.0f)));
  }
  return WriteWav16(path, pcm, kYmDefaultSampleRate);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Prints the YM2149 registers after every PLAY call of an SNDH tune (plain or "
      "ICE!-packed), with the tone periods read as note names.",
      "music-trace"};
  SetUpToolCli(app);
  std::string path, out_path;
  int subtune = 1, seconds = 0;
  app.add_option("FILE", path, "the tune, .sndh or .ice")->required()->check(CLI::ExistingFile);
  app.add_option("SUBTUNE", subtune, "the sub-tune to trace, from 1")
      ->required()
      ->transform(DecimalInteger());
  app.add_option("SECONDS", seconds, "how long to trace, 50 PLAY calls a second")
      ->required()
      ->transform(DecimalInteger())
      ->check(CLI::Range(0, 3600));
  app.add_option("OUT", out_path, "also play the registers into this WAV file")->type_name("FILE");
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;

  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only a file that starts with the four bytes ICE! is depacked; anything else goes to the tag
  // parser as a plain SNDH image.
  if (data.size() >= 4 && data[0] == 'I' && data[1] == 'C' && data[2] == 'E' && data[3] == '!') {
    std::vector<uint8_t> unpacked;
    const IceStatus status = IceDepack(data.data(), data.size(), &unpacked);
    if (status != IceStatus::Ok) {
      std::fprintf(stderr, "music-trace: %s: %s\n", path.c_str(), IceStatusText(status));
      return 1;
    }
    data = unpacked;
  }
  SndhInfo info;
  if (!SndhParseTags(data.data(), data.size(), &info)) {
    std::fprintf(stderr, "music-trace: %s: not an SNDH file\n", path.c_str());
    return 1;
  }
  // SUBTUNE can only be checked here, against the count that the parsed tags give.
  if (subtune < 1 || subtune > info.subtunes) {
    return RefuseArgument(app, "SUBTUNE " + std::to_string(subtune) + " is not in " + path +
                                   ", which has " + std::to_string(info.subtunes));
  }
  const SndhRun run = RunSndh(data, subtune, seconds * 50);
  for (size_t f = 0; f < run.frames.size(); ++f) {
    const YmFrame& y = run.frames[f];
    std::printf("%5zu", f);
    for (int c = 0; c < 3; ++c) {
      // In R7 a clear bit enables a source: bits 0..2 the tone of channels 0..2 and bits 3..5
      // their noise, printed as T and N.
      const bool tone = !(y.regs[7] & (1 << c)), noise = !(y.regs[7] & (8 << c));
      // The volume keeps bit 4 in its 0x1F mask, so a value of 16..31 shows that the channel takes
      // the envelope.
      std::printf("  %s %4d %c%c v%2d", NoteName(YmTonePeriod(y, c)).c_str(), YmTonePeriod(y, c),
                  tone ? 'T' : '.', noise ? 'N' : '.', y.regs[8 + c] & 0x1F);
    }
    // Then come the 5-bit noise period from R6, the 16-bit envelope period from R11 (low) and R12
    // (high), and R13 when the call wrote the envelope shape.
    std::printf("  n%2d e%4d%s\n", y.regs[6] & 31, y.regs[11] | y.regs[12] << 8,
                y.shape_written ? " R13" : "");
  }
  if (!out_path.empty()) {
    if (!WriteWav(run.frames, out_path.c_str())) {
      std::fprintf(stderr, "music-trace: cannot write %s\n", out_path.c_str());
      return 1;
    }
    std::printf("music-trace: wrote %s (%zu PLAY calls, %u Hz mono)\n", out_path.c_str(),
                run.frames.size(), kYmDefaultSampleRate);
  }
  // The cycle counts go to stderr, which keeps stdout for the table and the WAV message.
  std::fprintf(stderr, "INIT %llu cycles, longest PLAY %llu cycles\n",
               static_cast<unsigned long long>(run.init_cycles),
               static_cast<unsigned long long>(run.max_play_cycles));
  // A run that stopped early still has its recorded frames printed and played above; only after
  // that does the error set the exit status.
  if (!run.ok) {
    std::fprintf(stderr, "music-trace: %s: %s\n", path.c_str(), run.error.c_str());
    return 1;
  }
  return 0;
}
