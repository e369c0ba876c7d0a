// Plays tunes through the replay DLL beside this program and stops each after two
// seconds: stopVRELMusic must return within one second even for tunes that stall the
// player, and such a tune must no longer count as playing by then. Arguments: tune
// files, each followed by '#' and the subtune; '!' after the subtune marks a tune that
// is expected to keep playing, '?' one whose state after 2 s depends on how fast Wine
// consumes the sound (its limit lies beyond 2 s of emulated time), 'x' one that stalls
// already in INIT and is refused by playVRELMusicMem as hung. Prints one line per check
// and "PASS: <n> failed".
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dll_test_support.h"
#include "replay_abi.h"

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++g_failures;
}

}  // namespace

int main(int argc, char** argv) {
  HMODULE dll = LoadLibraryA("vrel_replay.dll");
  Check(dll != nullptr, "vrel_replay.dll loads");
  if (!dll) return 1;
  auto play = Export<replay::PlayMusicMemFn>(dll, replay::kPlayMusicMem);
  auto stop = Export<replay::StopMusicFn>(dll, replay::kStopMusic);
  auto info = Export<replay::GetMusicInfoFn>(dll, replay::kGetMusicInfo);
  Check(play && stop && info, "the exports are found");
  if (!play || !stop || !info) return 1;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char mark = arg.empty() ? 0 : arg.back();
    const bool keepsPlaying = mark == '!';
    const bool unknown = mark == '?';
    const bool refused = mark == 'x';
    if (keepsPlaying || unknown || refused) arg.pop_back();
    const std::size_t hash = arg.rfind('#');
    const std::string path = arg.substr(0, hash);
    const int subtune = hash == std::string::npos ? 1 : std::atoi(arg.c_str() + hash + 1);
    const std::string name =
        path.substr(path.find_last_of("\\/") + 1) + " #" + std::to_string(subtune);
    const std::vector<uint8_t> tune = ReadWholeFile(path.c_str());
    Check(!tune.empty(), name + ": read");
    if (tune.empty()) continue;

    const std::int32_t result = play(tune.data(), std::int32_t(tune.size()), subtune);
    if (refused) {
      Check(result == replay::kResultInitHung,
            name + ": refused as hung in INIT (result " + std::to_string(result) + ")");
    } else {
      Check(result == replay::kResultOk, name + ": starts");
    }
    Sleep(2000);
    const bool playing = info(3) == 1;
    if (!unknown && !refused) {
      Check(playing == keepsPlaying, name + (keepsPlaying ? ": still plays after 2 s"
                                                          : ": stopped by the player within 2 s"));
    }
    const double before = NowMs();
    stop();
    const double ms = NowMs() - before;
    Check(ms < 1000.0, name + ": stopVRELMusic returned after " + std::to_string(int(ms)) + " ms");
  }
  FreeLibrary(dll);
  std::printf("PASS: %d failed\n", g_failures);
  return g_failures == 0 ? 0 : 1;
}
