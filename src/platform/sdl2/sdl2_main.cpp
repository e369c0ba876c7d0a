// Program entry on SDL2. The program itself reads no command line; the one
// option here serves the end-to-end tests:
//   diskintro [--freeze-at N]   hold the demo's frame N on the screen until Escape
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "diskintro: no display to show the intro on (%s)\n", SDL_GetError());
    return 1;
  }
  StartKeyWatch();
  RunProgram();
}
