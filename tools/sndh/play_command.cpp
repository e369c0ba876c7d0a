// sndh play: a sub-tune live through ALSA. On a terminal a one-line progress display
// (title, sub-tune, time / length, three level bars) is redrawn in place and keys are
// read without echo: space pauses, the left and right arrows seek 10 s back and on, n
// and p change the sub-tune, q quits. Ctrl-C ends the play too; the terminal is left
// as it was found either way.
#include <alsa/asoundlib.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

#include "commands.h"
#include "tune_file.h"

namespace sndh {

namespace {

constexpr uint32_t kRate = 44100;
constexpr snd_pcm_uframes_t kBlock = 1024;  // about 23 ms
constexpr unsigned kLatencyUs = 60000;
constexpr int64_t kSeekStepMs = 10000;

// Keys that are not plain characters.
enum Key : int { kKeyLeft = 0x100, kKeyRight };

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted.store(true); }

// Raw keys on a terminal; restores the terminal when it goes.
struct RawKeys {
  bool active = false;
  termios saved{};
  RawKeys() {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  ~RawKeys() {
    if (active) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  int ReadByte(int wait_ms) const {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    char c;
    if (poll(&fd, 1, wait_ms) > 0 && read(STDIN_FILENO, &c, 1) == 1) return c;
    return -1;
  }
  // A key, or -1: the arrows come as ESC [ C and ESC [ D.
  int Read() const {
    if (!active) return -1;
    int c = ReadByte(0);
    if (c != 27) return c;
    if (ReadByte(20) != '[') return -1;
    switch (ReadByte(20)) {
      case 'C': return kKeyRight;
      case 'D': return kKeyLeft;
      default: return -1;
    }
  }
};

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

  snd_pcm_t* pcm = nullptr;
  if (int e = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0); e < 0)
    return Complain("default", std::string("no sound device: ") + snd_strerror(e), kExitFailed);
  if (int e = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                                 kRate, 1, kLatencyUs);
      e < 0) {
    snd_pcm_close(pcm);
    return Complain("default",
                    std::string("sound device refuses 44100 Hz stereo: ") + snd_strerror(e),
                    kExitFailed);
  }

  const bool show = isatty(STDOUT_FILENO);
  RawKeys keys;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  // A sound device that is a pipe (ALSA's file plugin) may close first on Ctrl-C.
  std::signal(SIGPIPE, SIG_IGN);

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
  while (!quit && !interrupted.load()) {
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
    while (tune_frames() < total && !interrupted.load()) {
      int64_t seek = 0;
      switch (keys.Read()) {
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
        const int64_t to = std::clamp<int64_t>(int64_t(SndhTuneTell(t)) + seek, 0,
                                               int64_t(total * 1000 / kRate));
        // Back, the tune starts again without the fade; on, a fade under way goes on.
        if (seek < 0) faded = false;
        status = SndhTuneSeek(t, uint64_t(to));
        if (status != kSndhOk) break;
        snd_pcm_drop(pcm);  // what the device still holds is from before the seek
        snd_pcm_prepare(pcm);
        continue;
      }
      if (!faded && tune_frames() >= fade_at) {
        SndhTuneFadeOut(t, uint32_t((total - std::min(total, tune_frames())) * 1000 / kRate));
        faded = true;
      }
      status = SndhTuneRender(t, frames.data(), kBlock);
      for (size_t i = 0; i < frames.size(); ++i)
        pcm_frames[i] = int16_t(std::lround(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
      snd_pcm_sframes_t wrote = snd_pcm_writei(pcm, pcm_frames.data(), kBlock);
      if (wrote < 0) snd_pcm_recover(pcm, int(wrote), 1);
      if (status != kSndhOk) break;
      if (show) {
        // The bars show the frame being heard: what was written less what ALSA holds.
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm, &delay) < 0) delay = 0;
        const uint64_t heard = SndhTuneFramesRendered(t) - uint64_t(std::max<long>(delay, 0));
        int levels[3];
        for (int ch = 0; ch < 3; ++ch) levels[ch] = SndhTuneLevel(t, ch, heard);
        ShowProgress(tune, subtune, double(tune_frames()) / kRate, length.seconds, levels,
                     SndhTuneIsPaused(t));
      }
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
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  snd_config_update_free_global();  // ALSA's configuration cache, kept until now
  if (show) std::fputs("\n", stdout);
  if (interrupted.load()) return 130;  // as a shell reports SIGINT
  return result;
}

}  // namespace sndh
