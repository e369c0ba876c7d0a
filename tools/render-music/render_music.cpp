// Renders an SNDH tune (plain or ICE!-packed) to a 16-bit mono WAV file at 44100 Hz,
// prints its tags, the peak and mean level (0..15) of each channel, and the peak sample
// and how many samples sit at full scale (clipped).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "sndh_player.h"
#include "wav_writer.h"

using sndh::kYmDefaultSampleRate;
using sndh::SndhChannelLevel;
using sndh::SndhInfo;
using sndh::SndhPlayer;
using sndh::SndhRenderS16;
using sndh::SndhStatus;
using sndh::SndhStatusText;
using sndh::SndhStop;

namespace {

// Prints nothing for an empty tag, so a tune without that tag gets no line rather than a blank
// value.
void PrintTag(const char* name, const std::string& value) {
  if (!value.empty()) std::printf("%-10s %s\n", name, value.c_str());
}

}  // namespace

// Works in a fixed order: it reads the file, starts the player, checks the sub-tune and prints the
// tags. It then renders in 1/100 s slices while collecting channel levels, measures peak and
// clipping, and stops the player. Only after that does it write the WAV and decide the exit code.
int main(int argc, char** argv) {
  CLI::App app{"Renders an SNDH tune (plain or ICE!-packed) to a 16-bit mono WAV file at 44100 Hz.",
               "render-music"};
  SetUpToolCli(app);
  std::string path, out_path;
  int subtune = 1;
  double seconds = 0;
  app.add_option("FILE", path, "the tune, .sndh or .ice")->required()->check(CLI::ExistingFile);
  app.add_option("SUBTUNE", subtune, "the sub-tune to play, from 1")
      ->required()
      ->transform(DecimalInteger());
  app.add_option("SECONDS", seconds, "how long to play, up to 3600")->required();
  app.add_option("OUT", out_path, "the WAV file to write")->required()->type_name("FILE");
  // A non-negative status from ParseToolCli ends the run with that code; a negative one lets the
  // run go on.
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  // Written as a negated test so that a NaN, which fails both comparisons, is refused too.
  if (!(seconds > 0 && seconds <= 3600))
    return RefuseArgument(app, "SECONDS must be more than 0 and at most 3600");

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "render-music: cannot read %s\n", path.c_str());
    return 1;
  }
  // The extra parentheses keep this from being parsed as a function declaration; the whole file is
  // read into memory.
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  auto player = std::make_unique<SndhPlayer>();
  SndhStatus status = SndhStart(*player, data.data(), data.size(), subtune);
  if (status != SndhStatus::Playing) {
    std::fprintf(stderr, "render-music: %s: %s\n", path.c_str(), SndhStatusText(status));
    return 1;
  }
  const SndhInfo& info = player->info;
  // SndhStart falls back to the default sub-tune; asking for one the file lacks is a mistake.
  if (subtune < 1 || subtune > info.subtunes) {
    // The started player is stopped before returning, just as on the normal path.
    SndhStop(*player);
    return RefuseArgument(app, "SUBTUNE " + std::to_string(subtune) + " is not in " + path +
                                   ", which has " + std::to_string(info.subtunes));
  }
  PrintTag("title", info.title);
  PrintTag("composer", info.composer);
  PrintTag("ripper", info.ripper);
  PrintTag("converter", info.converter);
  PrintTag("year", info.year);
  PrintTag("flags", info.flags);
  std::printf("%-10s %d (default %d), playing %d\n", "subtunes", info.subtunes,
              info.default_subtune, player->subtune);
  std::printf("%-10s %c at %d Hz\n", "timer", info.timer, info.rate_hz);
  for (size_t i = 0; i < info.seconds.size(); ++i)
    std::printf("%-10s subtune %zu: %u s\n", "time", i + 1, unsigned(info.seconds[i]));

  const uint32_t rate = kYmDefaultSampleRate;
  // The count is truncated: at 44100 Hz, 2.5 s gives 110250 samples. A tiny SECONDS such as
  // 0.00001 gives 0 samples, and then no slice is rendered.
  std::vector<int16_t> samples(size_t(seconds * rate));
  // Levels are sampled every 1/100 s.
  const size_t slice = rate / 100;
  int peak[3] = {}, sum[3] = {}, slices = 0;
  // The last slice may be short. For example, 1.001 s gives 44144 samples: 100 slices of 441 and
  // one of 44, so 101 slices in all.
  for (size_t at = 0; at < samples.size(); at += slice) {
    size_t n = std::min(slice, samples.size() - at);
    SndhRenderS16(*player, samples.data() + at, n);
    for (int ch = 0; ch < 3; ++ch) {
      // Each level is read after its slice is rendered, so it reflects the state at the slice's
      // end. At most 15 per slice, the int sum stays far from overflow even at 3600 s.
      int level = SndhChannelLevel(*player, ch);
      peak[ch] = std::max(peak[ch], level);
      sum[ch] += level;
    }
    ++slices;
  }
  // Kept so that the WAV is still written after a fault, and the run can fail afterwards.
  const SndhStatus ended = player->status;
  std::printf("%-10s %llu\n", "play calls", static_cast<unsigned long long>(player->play_calls));
  for (int ch = 0; ch < 3; ++ch)
    std::printf("channel %c  peak level %2d, mean %.1f\n", 'A' + ch, peak[ch],
                slices ? double(sum[ch]) / slices : 0.0);
  int peak_sample = 0;
  size_t clipped = 0;
  for (int16_t s : samples) {
    // Widened to int first, so -32768 gives 32768 without overflow.
    peak_sample = std::max(peak_sample, std::abs(int(s)));
    if (s >= 32767 || s <= -32767) ++clipped;
  }
  std::printf("%-10s %d (%.2f dBFS), %zu samples clipped\n", "peak", peak_sample,
              peak_sample ? 20 * std::log10(peak_sample / 32767.0) : -INFINITY, clipped);
  SndhStop(*player);

  if (!WriteWav16(out_path, samples, rate)) {
    std::fprintf(stderr, "render-music: cannot write %s\n", out_path.c_str());
    return 1;
  }
  std::printf("render-music: wrote %s (%.1f s, %u Hz mono)\n", out_path.c_str(), seconds, rate);
  // The tune's sound up to the fault is kept in the file, but the run failed.
  if (ended != SndhStatus::Playing) {
    std::fprintf(stderr, "render-music: %s: %s\n", path.c_str(), SndhStatusText(ended));
    return 1;
  }
  return 0;
}
