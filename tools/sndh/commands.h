// The sndh subcommands, each a function of its parsed options returning an exit code
// (tune_file.h lists them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sndh/sndh.h>

namespace sndh {

struct InfoOptions {
  std::vector<std::string> files;
  bool json = false;
};
int RunInfo(const InfoOptions& options);

struct RenderOptions {
  std::string file;
  int subtune = 0;  // 0: the tune's default
  bool all = false;
  std::string out;  // empty: the input's name with .wav, in the current folder
  uint32_t rate = 44100;
  bool stereo = false;
  bool as_float = false;
  std::optional<double> length, fade;
  double start = 0;  // --start: seconds into the sub-tune where the WAV begins
  bool stats = false;  // --stats: channel levels, the peak sample and the clipped count
  SndhMachine machine = kSndhMachineFromTags;
  uint8_t muted = 0;        // --mute: bit n leaves out channel n + 1
  bool raw_output = false;  // --raw-output: no machine circuit
};
int RunRender(const RenderOptions& options);

struct RegsOptions {
  std::string file;
  int subtune = 0;
  std::optional<double> length;
  std::string out;
  SndhMachine machine = kSndhMachineFromTags;
};
int RunRegs(const RegsOptions& options);  // every YM2149 register write with its cycle
int RunYm(const RegsOptions& options);    // a YM6 register dump
int RunTrace(const RegsOptions& options); // the registers after every PLAY call, on stdout

struct PlayOptions {
  std::string file;
  int subtune = 0;
  std::optional<double> length, fade;
  int loops = 1;
  SndhMachine machine = kSndhMachineFromTags;
  uint8_t muted = 0;  // --mute: bit n leaves out channel n + 1
};
int RunPlay(const PlayOptions& options);

int RunPack(const std::string& in, const std::string& out);
int RunUnpack(const std::string& in, const std::string& out);

}  // namespace sndh
