// sndh render: sub-tunes to WAV files through libsndh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "commands.h"
#include "tune_file.h"
#include "wav_file.h"

namespace sndh {

namespace {

// What ends a path's folder part.
#ifdef _WIN32
constexpr char kFolderEnds[] = "/\\:";
#else
constexpr char kFolderEnds[] = "/";
#endif

// "song.wav" and sub-tune 3 of --all give "song-3.wav".
std::string NumberedName(const std::string& path, int subtune) {
  size_t slash = path.find_last_of(kFolderEnds);
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(subtune) + path.substr(dot);
}

// The input's name without its folder and extension, with ".wav".
std::string DefaultOut(const std::string& in) {
  std::string name = in.substr(in.find_last_of(kFolderEnds) + 1);
  size_t dot = name.find_last_of('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".wav";
}

// What --stats prints: the channel levels sampled after each slice, and the samples
// as written (16-bit: at +-32767 counts as clipped; float: at +-1.0).
struct Stats {
  int peak[3] = {}, sum[3] = {}, slices = 0;
  float peak_sample = 0;
  size_t clipped = 0;
  void Add(const SndhTune* tune, const std::vector<float>& samples, bool as_float) {
    const uint64_t last = SndhTuneFramesRendered(tune) - 1;
    for (int ch = 0; ch < 3; ++ch) {
      const int level = SndhTuneLevel(tune, ch, last);
      peak[ch] = std::max(peak[ch], level);
      sum[ch] += level;
    }
    ++slices;
    for (float s : samples) {
      const float v =
          as_float ? std::fabs(s)
                   : float(std::lround(std::clamp(std::fabs(s), 0.0f, 1.0f) * 32767.0f)) / 32767.0f;
      peak_sample = std::max(peak_sample, v);
      if (v >= 1.0f) ++clipped;
    }
  }
  void Print() const {
    for (int ch = 0; ch < 3; ++ch)
      std::printf("channel %c  peak level %2d, mean %.1f\n", 'A' + ch, peak[ch],
                  slices ? double(sum[ch]) / slices : 0.0);
    std::printf("%-10s %.5f (%.2f dBFS), %zu samples clipped\n", "peak", double(peak_sample),
                peak_sample > 0 ? 20 * std::log10(double(peak_sample)) : -INFINITY, clipped);
  }
};

int RenderOne(const TuneFile& source, const RenderOptions& options, int subtune,
              const std::string& out) {
  TunePtr tune = OpenTune(source, options.rate);
  // The length is counted here: the tune plays on past its tags' end.
  SndhTuneSetLoops(tune.get(), 0, 0);
  SndhTuneSetMachine(tune.get(), options.machine);
  SndhTuneSetMuted(tune.get(), options.muted);
  SndhTuneSetRawOutput(tune.get(), options.raw_output);
  if (const SndhResult started = SndhTuneStart(tune.get(), subtune); started != kSndhOk)
    return ComplainAboutTune(source.path, tune.get(), started);

  const PlayLength length = TuneLength(tune.get(), subtune, options.length, options.fade);
  const uint64_t full = uint64_t(length.seconds * options.rate + 0.5);
  const uint64_t fade_at = full - uint64_t(length.fade * options.rate + 0.5);
  // --start: the file begins that far in; the fade keeps its place in the sub-tune.
  const uint64_t first = std::min(full, uint64_t(options.start * options.rate + 0.5));
  const uint64_t total = full - first;
  const int channels = options.stereo ? 2 : 1;
  if (total * uint64_t(channels) * (options.as_float ? 4 : 2) > kWavMaxDataBytes)
    return Complain(out, "too long for a WAV file (4 GB at most): choose a shorter --length",
                    kExitUsage);
  if (first * 1000 % options.rate != 0)
    return Complain(out, "--start must fall on a whole millisecond", kExitUsage);
  SndhResult result = kSndhOk;
  if (first > 0) result = SndhTuneSeek(tune.get(), first * 1000 / options.rate);

  // Rendered and written a second at a time, so any length fits in memory.
  std::ofstream wav(out, std::ios::binary);
  std::vector<uint8_t> bytes = EncodeWavHeader(total, options.rate, channels, options.as_float);
  std::vector<float> frames, samples;
  Stats stats;
  for (uint64_t at = first; at < full && wav;) {
    // With --stats, slices of 1/100 s, the levels read after each.
    uint64_t n = std::min<uint64_t>(full - at, options.stats ? options.rate / 100 : options.rate);
    if (at < fade_at) n = std::min(n, fade_at - at);  // the fade starts on its frame
    if (at == fade_at && length.fade > 0)
      SndhTuneFadeOut(tune.get(), uint32_t(length.fade * 1000 + 0.5));
    if (at > fade_at && at == first && length.fade > 0)  // begun inside the fade
      SndhTuneFadeOut(tune.get(), uint32_t(double(full - at) * 1000 / options.rate + 0.5));
    frames.resize(2 * n);
    // After a fault the tune renders silence; the first failure is the one reported.
    const SndhResult rendered = SndhTuneRender(tune.get(), frames.data(), n);
    if (result == kSndhOk) result = rendered;
    if (options.stereo) {
      samples.swap(frames);
    } else {
      samples.resize(n);
      for (size_t i = 0; i < n; ++i) samples[i] = 0.5f * (frames[2 * i] + frames[2 * i + 1]);
    }
    if (options.stats) stats.Add(tune.get(), samples, options.as_float);
    EncodeWavSamples(samples.data(), samples.size(), options.as_float, &bytes);
    wav.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.clear();
    at += n;
  }
  wav.close();
  // The sound up to a fault is written all the same; the exit code tells of it.
  if (!wav) return Complain(out, "cannot be written", kExitIo);
  if (options.stats) stats.Print();
  std::printf("sndh: wrote %s (sub-tune %d, %.1f s%s, %u Hz, %s, %s)\n", out.c_str(), subtune,
              length.seconds, length.fade > 0 ? " with fade-out" : "", options.rate,
              options.stereo ? "stereo" : "mono", options.as_float ? "32-bit float" : "16-bit");
  return ComplainAboutTune(source.path, tune.get(), result);
}

}  // namespace

int RunRender(const RenderOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  const std::string out = options.out.empty() ? DefaultOut(options.file) : options.out;
  if (options.all) {
    for (int n = 1; n <= SndhTuneSubtunes(tune.tags.get()); ++n)
      if (const int done = RenderOne(tune, options, n, NumberedName(out, n)); done != kExitOk)
        return done;
    return kExitOk;
  }
  const int subtune = ChooseSubtune(tune.tags.get(), options.subtune);
  if (!subtune) return ComplainNoSubtune(tune, options.subtune);
  return RenderOne(tune, options, subtune, out);
}

}  // namespace sndh
