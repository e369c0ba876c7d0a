// sndh render: sub-tunes to WAV files through the replay session.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "commands.h"
#include "tune_file.h"
#include "wav_file.h"

namespace sndh {

namespace {

// "song.wav" and sub-tune 3 of --all give "song-3.wav".
std::string NumberedName(const std::string& path, int subtune) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(subtune) + path.substr(dot);
}

// The input's name without its folder and extension, with ".wav".
std::string DefaultOut(const std::string& in) {
  std::string name = in.substr(in.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".wav";
}

int RenderOne(const TuneFile& tune, const RenderOptions& options, int subtune,
              const std::string& out) {
  ReplaySession session;
  SessionSetMachine(session, options.machine);
  SessionSetMuted(session, options.muted);
  SessionOpen(session, tune.bytes.data(), tune.bytes.size(), subtune, options.rate);
  if (SessionStatus(session) != SndhStatus::Playing)
    return ComplainAboutSession(tune.path, session);

  const PlayLength length = TuneLength(tune.info, subtune, options.length, options.fade);
  const uint64_t total = uint64_t(length.seconds * options.rate + 0.5);
  const uint64_t fade_at = total - uint64_t(length.fade * options.rate + 0.5);
  const int channels = options.stereo ? 2 : 1;
  if (total * uint64_t(channels) * (options.as_float ? 4 : 2) > kWavMaxDataBytes)
    return Complain(out, "too long for a WAV file (4 GB at most): choose a shorter --length",
                    kExitUsage);

  // Rendered and written a second at a time, so any length fits in memory.
  std::ofstream file(out, std::ios::binary);
  std::vector<uint8_t> bytes = EncodeWavHeader(total, options.rate, channels, options.as_float);
  std::vector<float> frames, samples;
  for (uint64_t at = 0; at < total && file;) {
    uint64_t n = std::min<uint64_t>(total - at, options.rate);
    if (at < fade_at) n = std::min(n, fade_at - at);  // the fade starts on its frame
    if (at == fade_at && length.fade > 0)
      SessionFadeOut(session, uint32_t(length.fade * 1000 + 0.5));
    frames.resize(2 * n);
    SessionRender(session, frames.data(), n);
    if (options.stereo) {
      samples.swap(frames);
    } else {
      samples.resize(n);
      for (size_t i = 0; i < n; ++i) samples[i] = 0.5f * (frames[2 * i] + frames[2 * i + 1]);
    }
    EncodeWavSamples(samples.data(), samples.size(), options.as_float, &bytes);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.clear();
    at += n;
  }
  file.close();
  // The sound up to a fault is written all the same; the exit code tells of it.
  if (!file) return Complain(out, "cannot be written", kExitIo);
  std::printf("sndh: wrote %s (sub-tune %d, %.1f s%s, %u Hz, %s, %s)\n", out.c_str(), subtune,
              length.seconds, length.fade > 0 ? " with fade-out" : "", options.rate,
              options.stereo ? "stereo" : "mono", options.as_float ? "32-bit float" : "16-bit");
  return ComplainAboutSession(tune.path, session);
}

}  // namespace

int RunRender(const RenderOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  const std::string out = options.out.empty() ? DefaultOut(options.file) : options.out;
  if (options.all) {
    for (int n = 1; n <= tune.info.subtunes; ++n)
      if (const int done = RenderOne(tune, options, n, NumberedName(out, n)); done != kExitOk)
        return done;
    return kExitOk;
  }
  const int subtune = ChooseSubtune(tune.info, options.subtune);
  if (!subtune)
    return Complain(options.file,
                    "no sub-tune " + std::to_string(options.subtune) + " (the file has " +
                        std::to_string(tune.info.subtunes) + ")",
                    kExitUsage);
  return RenderOne(tune, options, subtune, out);
}

}  // namespace sndh
