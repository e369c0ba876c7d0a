// sndh render: sub-tunes to WAV files through the replay session.
#include <cstdio>
#include <string>

#include "commands.h"
#include "tune_file.h"
#include "wav_file.h"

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
  SessionOpen(session, tune.bytes.data(), tune.bytes.size(), subtune, options.rate);
  if (SessionStatus(session) != SndhStatus::Playing)
    return ComplainAboutSession(tune.path, session);

  const PlayLength length = TuneLength(tune.info, subtune, options.length, options.fade);
  const size_t total = size_t(length.seconds * options.rate + 0.5);
  const size_t fade_at = total - size_t(length.fade * options.rate + 0.5);
  const int channels = options.stereo ? 2 : 1;
  std::vector<float> frames(2 * total), samples;
  SessionRender(session, frames.data(), fade_at);
  SessionFadeOut(session, uint32_t(length.fade * 1000 + 0.5));
  SessionRender(session, frames.data() + 2 * fade_at, total - fade_at);
  if (options.stereo) {
    samples = std::move(frames);
  } else {
    samples.resize(total);
    for (size_t i = 0; i < total; ++i) samples[i] = 0.5f * (frames[2 * i] + frames[2 * i + 1]);
  }
  // The sound up to a fault is written all the same; the exit code tells of it.
  const int wrote =
      WriteFileBytes(out, EncodeWav(samples, options.rate, channels, options.as_float));
  if (wrote != kExitOk) return wrote;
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
