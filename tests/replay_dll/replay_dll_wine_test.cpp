// Drives the replay library from outside, the way any Windows program would: through
// LoadLibrary and its exports (run under wine64 by tests/e2e/cases/replay_dll_lifecycle.sh).
// Tunes that crash or hang in INIT are refused with their own results; the demo tune
// plays, its levels move, a pause silences them, and FreeLibrary while it plays returns
// promptly. Argument: the demo tune (ICE!-packed SNDH). Prints one line per check and
// the time FreeLibrary was called; exit code 0 when all passed.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dll_test_support.h"
#include "replay_abi.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The smallest SNDH file: three branches, the tags, then INIT's code at 20 and an RTS
// for EXIT and PLAY at 22.
std::vector<uint8_t> TinyTune(uint16_t init_code) {
  return {0x60, 0x00, 0x00, 0x12,  // bra.w init (20)
          0x60, 0x00, 0x00, 0x10,  // bra.w rts (22)
          0x60, 0x00, 0x00, 0x0C,  // bra.w rts (22)
          'S',  'N',  'D',  'H',  'H', 'D', 'N', 'S', uint8_t(init_code >> 8), uint8_t(init_code),
          0x4E, 0x75};
}

template <typename Fn>
Fn CheckedExport(HMODULE module, const char* name) {
  Fn fn = Export<Fn>(module, name);
  Check(fn != nullptr, std::string("export ") + name);
  return fn;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: replay_dll_wine_test DEMO_TUNE.ice\n");
    return 2;
  }
  const std::vector<uint8_t> demo = ReadWholeFile(argv[1]);
  Check(!demo.empty(), std::string("read ") + argv[1]);
  HMODULE module = LoadLibraryW((Folder() + L"vrel_replay.dll").c_str());
  Check(module != nullptr, "LoadLibrary vrel_replay.dll");
  if (!module || demo.empty()) return 1;

  auto play = CheckedExport<replay::PlayMusicMemFn>(module, replay::kPlayMusicMem);
  auto result = CheckedExport<replay::GetProcResultFn>(module, replay::kGetProcResult);
  auto info = CheckedExport<replay::GetMusicInfoFn>(module, replay::kGetMusicInfo);
  auto vu = CheckedExport<replay::GetChannelVuFn>(module, replay::kGetChannelVu);
  auto pause = CheckedExport<replay::PauseMusicFn>(module, replay::kPauseMusic);
  auto resume = CheckedExport<replay::ResumeMusicFn>(module, replay::kResumeMusic);
  if (failures) return 1;

  struct Refused {
    const char* what;
    std::vector<uint8_t> tune;
    int32_t expected;
  };
  const Refused refused[] = {
      {"a tune whose INIT raises an illegal instruction", TinyTune(0x4AFC),
       replay::kResultInitCrashed},
      {"a tune whose INIT loops forever", TinyTune(0x60FE), replay::kResultInitHung},
      {"bytes that are no SNDH file", std::vector<uint8_t>(64, 0x55), replay::kResultNotMusic},
  };
  for (const Refused& r : refused) {
    const double start = NowMs();
    const int32_t code = play(r.tune.data(), int32_t(r.tune.size()), 1);
    const double took = NowMs() - start;
    Check(code == r.expected, std::string(r.what) + ": playVRELMusicMem gives " +
                                  std::to_string(code) + ", want " + std::to_string(r.expected));
    Check(result() == r.expected, std::string(r.what) + ": getProcResult agrees");
    Check(info(3) == 0, std::string(r.what) + ": nothing plays");
    // INIT's limit is 5 s of emulated time, far less in real time even on a busy machine.
    Check(took < 5000, std::string(r.what) + ": refused in " + std::to_string(int(took)) + " ms");
  }

  Check(play(demo.data(), int32_t(demo.size()), 7) == replay::kResultOk, "the demo tune starts");
  Check(info(3) == 1 && info(1) == 7, "the demo tune plays track 7");
  // Wine's sound may take a while to start on a busy machine: watch for up to 10 s.
  int loudest = 0;
  for (int i = 0; i < 1000 && loudest == 0; ++i, Sleep(10))
    for (int ch = 0; ch < 3; ++ch) loudest = std::max<int>(loudest, vu(ch));
  Check(loudest > 0,
        "the levels move while the tune plays (loudest " + std::to_string(loudest) + ")");
  Sleep(500);
  pause();
  Sleep(60);
  Check(vu(0) == 0 && vu(1) == 0 && vu(2) == 0, "paused: every level is 0");
  resume();
  Sleep(1500);

  std::printf("FreeLibrary at %.0f ms while the tune plays\n", NowMs());
  const double start = NowMs();
  FreeLibrary(module);
  const double took = NowMs() - start;
  Check(took < 1000, "FreeLibrary returns within 1 s (" + std::to_string(int(took)) + " ms)");
  Sleep(2000);  // the recording shows the music stopped with the unload
  std::printf("PASS: %d failed\n", failures);
  return failures ? 1 : 0;
}
