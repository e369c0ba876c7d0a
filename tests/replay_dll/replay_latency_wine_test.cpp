// How soon the replay library's pause, resume and stop are heard, and whether its
// levels move with the sound (run under wine64 by tests/e2e/cases/replay_latency_wine.sh,
// which reads the recording of Wine's sound). Plays the steady tone of our test tune
// (tone.sndh, sub-tune 1), pauses it 1.5 s after the start, resumes it 1 s later and
// stops it 1 s after that, polling the levels every millisecond. Prints one line of
// times in ms since playVRELMusicMem returned:
//   times vu_on V pause P vu_off Q resume R vu_back B stop S stop_took T
// Exit code 0 when every call succeeded and the levels followed each step.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <vector>

#include "dll_test_support.h"
#include "replay_abi.h"

namespace {

// Polls channel A's level every millisecond until it is (or is no longer) above 0, for
// at most `limit_ms`; returns the time it happened, or -1.
double WaitForLevel(replay::GetChannelVuFn vu, bool heard, double start, double limit_ms) {
  for (double now = NowMs(); now - start < limit_ms; now = NowMs()) {
    if ((vu(0) > 0) == heard) return now - start;
    Sleep(1);
  }
  return -1;
}

void SleepUntil(double start, double at_ms) {
  while (NowMs() - start < at_ms) Sleep(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: replay_latency_wine_test REPLAY.dll TONE.sndh\n");
    return 2;
  }
  const std::vector<uint8_t> tune = ReadWholeFile(argv[2]);
  HMODULE module = LoadLibraryA(argv[1]);
  if (!module || tune.empty()) {
    std::printf("FAILED: cannot load %s or read %s\n", argv[1], argv[2]);
    return 1;
  }
  auto play = Export<replay::PlayMusicMemFn>(module, replay::kPlayMusicMem);
  auto vu = Export<replay::GetChannelVuFn>(module, replay::kGetChannelVu);
  auto pause = Export<replay::PauseMusicFn>(module, replay::kPauseMusic);
  auto resume = Export<replay::ResumeMusicFn>(module, replay::kResumeMusic);
  auto stop = Export<replay::StopMusicFn>(module, replay::kStopMusic);
  if (!play || !vu || !pause || !resume || !stop) return 1;
  timeBeginPeriod(1);  // millisecond sleeps, for millisecond polls

  if (play(tune.data(), int32_t(tune.size()), 1) != replay::kResultOk) {
    std::printf("FAILED: the tone does not start\n");
    return 1;
  }
  const double start = NowMs();
  const double vu_on = WaitForLevel(vu, true, start, 1400);
  SleepUntil(start, 1500);
  const double paused = NowMs() - start;
  pause();
  const double vu_off = WaitForLevel(vu, false, start, 2400);
  SleepUntil(start, 2500);
  const double resumed = NowMs() - start;
  resume();
  const double vu_back = WaitForLevel(vu, true, start, 3400);
  SleepUntil(start, 3500);
  const double stopped = NowMs() - start;
  stop();
  const double stop_took = NowMs() - start - stopped;
  Sleep(1000);  // silence after the stop, for the recording
  timeEndPeriod(1);
  FreeLibrary(module);
  std::printf(
      "times vu_on %.1f pause %.1f vu_off %.1f resume %.1f vu_back %.1f stop %.1f "
      "stop_took %.1f\n",
      vu_on, paused, vu_off, resumed, vu_back, stopped, stop_took);
  const bool ok = vu_on >= 0 && vu_off >= 0 && vu_back >= 0;
  std::printf("%s\n", ok ? "PASS" : "FAILED: the levels did not follow a step");
  return ok ? 0 : 1;
}
