// Program entry on SDL2. The program itself reads no command line; the one
// option here serves the end-to-end tests:
//   diskintro [--freeze-at N]   hold the demo's frame N on the screen until Escape
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/program.h"
#include "platform/sdl2/sdl2_internal.h"

NativeOptions Options;

namespace {

constexpr int kMaxFrame = 1000000;

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr, "diskintro: %s\nusage: diskintro [--freeze-at N]  (N from 1 to %d)\n",
               problem, kMaxFrame);
  std::exit(2);
}

int ReadFrameNumber(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != 0 || value < 1 || value > kMaxFrame)
    Usage("--freeze-at needs a frame number");
  return static_cast<int>(value);
}

// SDL's drivers that show nothing on any screen.
bool ShowsNoWindows(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

// Starts SDL's video on a driver that shows windows. When SDL cannot reach the
// display it falls back to its offscreen driver without a word, and the intro
// would run unseen: that counts as a failure (unless SDL_VIDEODRIVER asks for
// it), and a display that is still starting gets a few more tries.
bool OpenDisplay() {
  constexpr int kTries = 5;
  constexpr int kPauseMs = 400;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  for (int attempt = 1;; ++attempt) {
    SDL_ClearError();
    std::string reason;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      reason = SDL_GetError();
    } else {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (!driver) driver = "no";
      if (!ShowsNoWindows(driver) || (asked && *asked)) return true;
      const char* display = std::getenv("DISPLAY");
      reason = std::string("SDL found only its ") + driver + " video driver (DISPLAY=" +
               (display ? display : "unset") + ")";
      SDL_Quit();
    }
    if (attempt == kTries) {
      std::fprintf(stderr, "diskintro: no display to show the intro on (%s)\n", reason.c_str());
      return false;
    }
    std::fprintf(stderr, "diskintro: no display yet, try %d of %d: %s\n", attempt, kTries,
                 reason.c_str());
    SDL_Delay(kPauseMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--freeze-at") == 0 && i + 1 < argc) {
      Options.freezeAtFrame = ReadFrameNumber(argv[++i]);
    } else {
      Usage("unknown option");
    }
  }
  // Windows' close button does nothing to the launcher; here likewise Ctrl+C
  // and the window manager's close only queue an event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!OpenDisplay()) return 1;
  StartKeyWatch();
  RunProgram();
}
