// sndh play: a sub-tune live through ALSA. On a terminal a one-line progress display
// (title, sub-tune, time / length, three level bars) is redrawn in place and keys are
// read without echo: space pauses, n and p change the sub-tune, q quits. Ctrl-C ends
// the play too; the terminal is left as it was found either way.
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
  int Read() const {
    if (!active) return -1;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    char c;
    if (poll(&fd, 1, 0) > 0 && read(STDIN_FILENO, &c, 1) == 1) return c;
    return -1;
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
  const std::string title = tune.info.title.empty() ? tune.path : tune.info.title;
  std::fprintf(stdout, "\r\033[K%.32s  %d/%d  %s / %s  A %s B %s C %s%s", title.c_str(), subtune,
               tune.info.subtunes, Clock(played).c_str(), Clock(length).c_str(),
               Bar(levels[0]).c_str(), Bar(levels[1]).c_str(), Bar(levels[2]).c_str(),
               paused ? "  [paused]" : "");
  std::fflush(stdout);
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  TuneFile tune;
  if (const int read = ReadTune(options.file, &tune); read != kExitOk) return read;
  int subtune = ChooseSubtune(tune.info, options.subtune);
  if (!subtune)
    return Complain(options.file,
                    "no sub-tune " + std::to_string(options.subtune) + " (the file has " +
                        std::to_string(tune.info.subtunes) + ")",
                    kExitUsage);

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

  ReplaySession session;
  SessionSetMachine(session, options.machine);
  SessionSetMuted(session, options.muted);
  int result = kExitOk;
  std::vector<float> frames(2 * kBlock);
  std::vector<int16_t> pcm_frames(2 * kBlock);
  bool quit = false;
  while (!quit && !interrupted.load()) {
    SessionOpen(session, tune.bytes.data(), tune.bytes.size(), subtune, kRate);
    if (SessionStatus(session) != SndhStatus::Playing) {
      result = ComplainAboutSession(tune.path, session);
      break;
    }
    const PlayLength length =
        TuneLength(tune.info, subtune, options.length, options.fade, options.loops);
    const uint64_t total = uint64_t(length.seconds * kRate);
    const uint64_t fade_at = total - uint64_t(length.fade * kRate);
    uint64_t tune_frames = 0;  // frames of the tune itself, pauses left out
    bool faded = false;
    int change = 0;
    while (tune_frames < total && !interrupted.load()) {
      switch (keys.Read()) {
        case ' ': SessionSetPaused(session, !SessionPaused(session)); break;
        case 'n': change = 1; break;
        case 'p': change = -1; break;
        case 'q': quit = true; break;
        default: break;
      }
      if (quit || change) break;
      if (!faded && tune_frames >= fade_at) {
        SessionFadeOut(session, uint32_t(length.fade * 1000));
        faded = true;
      }
      SessionRender(session, frames.data(), kBlock);
      if (!SessionPaused(session)) tune_frames += kBlock;
      for (size_t i = 0; i < frames.size(); ++i)
        pcm_frames[i] = int16_t(std::lround(std::clamp(frames[i], -1.0f, 1.0f) * 32767.0f));
      snd_pcm_sframes_t wrote = snd_pcm_writei(pcm, pcm_frames.data(), kBlock);
      if (wrote < 0) snd_pcm_recover(pcm, int(wrote), 1);
      if (SessionStatus(session) != SndhStatus::Playing) break;
      if (show) {
        // The bars show the frame being heard: what was written less what ALSA holds.
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm, &delay) < 0) delay = 0;
        const uint64_t heard = SessionFramesRendered(session) - uint64_t(std::max<long>(delay, 0));
        int levels[3];
        for (int ch = 0; ch < 3; ++ch) levels[ch] = SessionLevel(session, ch, heard);
        ShowProgress(tune, subtune, double(tune_frames) / kRate, length.seconds, levels,
                     SessionPaused(session));
      }
    }
    if (SessionStatus(session) != SndhStatus::Playing) {
      if (show) std::fputs("\n", stdout);
      result = ComplainAboutSession(tune.path, session);
      break;
    }
    SessionStop(session);
    if (!change) break;  // the sub-tune ended, or q
    subtune = (subtune - 1 + change + tune.info.subtunes) % tune.info.subtunes + 1;
  }
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  snd_config_update_free_global();  // ALSA's configuration cache, kept until now
  if (show) std::fputs("\n", stdout);
  if (interrupted.load()) return 130;  // as a shell reports SIGINT
  return result;
}

}  // namespace sndh
