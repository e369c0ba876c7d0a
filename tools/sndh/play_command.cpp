// sndh play: a sub-tune live through the system's sound device (play_output.h). On a
// terminal a one-line progress display (title, sub-tune, time / length, three level bars)
// is redrawn in place and keys are read without echo (play_console.h): space pauses, the
// left and right arrows seek 10 s back and on, n and p change the sub-tune, q quits.
// Ctrl-C ends the play too; the terminal is left as it was found either way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "play_console.h"
#include "play_output.h"
#include "tune_file.h"

namespace sndh {

namespace {

constexpr uint32_t kRate = kPlayRate;
constexpr size_t kBlock = 1024;  // about 23 ms
constexpr int64_t kSeekStepMs = 10000;

std::string Clock(double seconds) {
  char text[16];
  int s = int(seconds);
  std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
  return text;
}

std::string Bar(int level) {
  std::string bar;
  for (int i = 0; i < 15; i += 2) bar += i < level ? "#" : ".";
  return bar;
}

void ShowProgress(const TuneFile& tune, int subtune, double played, double length,
                  const int levels[3], bool paused) {
  const std::string tag = SndhTuneTag(tune.tags.get(), "title");
  const std::string title = tag.empty() ? tune.path : tag;
  std::fprintf(stdout, "\r\033[K%.32s  %d/%d  %s / %s  A %s B %s C %s%s", title.c_str(), subtune,
               SndhTuneSubtunes(tune.tags.get()), Clock(played).c_str(), Clock(length).c_str(),
               Bar(levels[0]).c_str(), Bar(levels[1]).c_str(), Bar(levels[2]).c_str(),
               paused ? "  [paused]" : "");
  std::fflush(stdout);
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  int subtune = ChooseSubtune(tune.tags.get(), options.subtune);
  if (!subtune) return ComplainNoSubtune(tune, options.subtune);

  std::string error;
  PlayOutput* output = PlayOutputOpen(&error);
  if (!output) return Complain("default", error, kExitFailed);

  const bool show = OutputRedrawsLines();
  RawKeysPtr keys(RawKeysOpen());
  CatchInterrupt();

  TunePtr player = OpenTune(tune, kRate);
  SndhTune* t = player.get();
  SndhTuneSetLoops(t, 0, 0);  // the length is counted here
  SndhTuneSetMachine(t, options.machine);
  SndhTuneSetMuted(t, options.muted);
  const int subtunes = SndhTuneSubtunes(t);
  int result = kExitOk;
  std::vector<float> frames(2 * kBlock);
  std::vector<int16_t> pcm_frames(2 * kBlock);
  bool quit = false;
  bool device_failed = false;
  while (!quit && !Interrupted()) {
    SndhResult status = SndhTuneStart(t, subtune);
    if (status != kSndhOk) {
      result = ComplainAboutTune(tune.path, t, status);
      break;
    }
    const PlayLength length = TuneLength(t, subtune, options.length, options.fade, options.loops);
    const uint64_t total = uint64_t(length.seconds * kRate);
    const uint64_t fade_at = total - uint64_t(length.fade * kRate);
    bool faded = false;
    int change = 0;
    // The tune's own position (pauses left out), as the library tells it.
    auto tune_frames = [&] { return SndhTuneTell(t) * kRate / 1000; };
    while (tune_frames() < total && !Interrupted()) {
      int64_t seek = 0;
      switch (RawKeysRead(keys.get())) {
        case ' ': SndhTuneSetPaused(t, !SndhTuneIsPaused(t)); break;
        case kKeyLeft: seek = -kSeekStepMs; break;
        case kKeyRight: seek = kSeekStepMs; break;
        case 'n': change = 1; break;
        case 'p': change = -1; break;
        case 'q': quit = true; break;
        default: break;
      }
      if (quit || change) break;
      if (seek) {
        const int64_t to =
            std::clamp<int64_t>(int64_t(SndhTuneTell(t)) + seek, 0, int64_t(total * 1000 / kRate));
        // Back, the tune starts again without the fade; on, a fade under way goes on.
        if (seek < 0) faded = false;
        status = SndhTuneSeek(t, uint64_t(to));
        if (status != kSndhOk) break;
        PlayOutputDrop(output);  // what the device still holds is from before the seek
        continue;
      }
      if (!faded && tune_frames() >= fade_at) {
        SndhTuneFadeOut(t, uint32_t((total - std::min(total, tune_frames())) * 1000 / kRate));
        faded = true;
      }
      status = SndhTuneRender(t, frames.data(), kBlock);
      for (size_t i = 0; i < frames.size(); ++i)
        pcm_frames[i] = int16_t(std::lround(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
      if (!PlayOutputWrite(output, pcm_frames.data(), kBlock)) {
        device_failed = true;
        break;
      }
      if (status != kSndhOk) break;
      if (show) {
        // The bars show the frame being heard: what was written less what the device holds.
        const uint64_t heard = SndhTuneFramesRendered(t) -
                               std::min(SndhTuneFramesRendered(t), PlayOutputDelay(output));
        int levels[3];
        for (int ch = 0; ch < 3; ++ch) levels[ch] = SndhTuneLevel(t, ch, heard);
        ShowProgress(tune, subtune, double(tune_frames()) / kRate, length.seconds, levels,
                     SndhTuneIsPaused(t));
      }
    }
    if (device_failed) {
      if (show) std::fputs("\n", stdout);
      if (!Interrupted())
        result = Complain("default", "the sound device takes no more", kExitFailed);
      break;
    }
    if (status != kSndhOk && status != kSndhEnded) {
      if (show) std::fputs("\n", stdout);
      result = ComplainAboutTune(tune.path, t, status);
      break;
    }
    SndhTuneStop(t);
    if (!change) break;  // the sub-tune ended, or q
    subtune = (subtune - 1 + change + subtunes) % subtunes + 1;
  }
  // A tune that played to its end is heard out; a quit or Ctrl-C stops at once.
  PlayOutputClose(output, result == kExitOk && !quit && !device_failed && !Interrupted());
  if (show) std::fputs("\n", stdout);
  if (Interrupted()) return 130;  // as a shell reports SIGINT
  return result;
}

}  // namespace sndh
