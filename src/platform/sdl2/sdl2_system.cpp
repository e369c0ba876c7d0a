// Window events, keys, pauses, the clock and the end of the process on SDL2.
#include <cstdlib>

#include "common/clock_math.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/system.h"
#include "present/key_latch.h"

namespace {

// The keys the program reads, by their place on the keyboard.
struct KeyName {
  SDL_Scancode scancode;
  int virtualKey;
};
constexpr KeyName kKeys[] = {
    {SDL_SCANCODE_F1, kKeyF1},
    {SDL_SCANCODE_F2, kKeyF2},
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
};
KeyLatches g_latches;

// Runs on the thread that pumps events (the main thread), as each event is queued.
int WatchEvent(void*, SDL_Event* event) {
  if (event->type == SDL_KEYDOWN) {
    for (const KeyName& key : kKeys)
      if (key.scancode == event->key.keysym.scancode) KeyLatchPress(g_latches, key.virtualKey);
  } else if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT) {
    KeyLatchPress(g_latches, kKeyLeftButton);
  }
  return 1;
}

}  // namespace

void StartKeyWatch() { SDL_AddEventWatch(WatchEvent, nullptr); }

void HandleWindowEvent(const SDL_Event& event) {
  // A close request is only one more event: the program is left by its keys alone.
  HandleLauncherEvent(event);
  HandleScreenEvent(event);
}

void WaitForEventAndDispatch() {
  SDL_Event event;
  if (SDL_WaitEvent(&event)) HandleWindowEvent(event);
}

void DispatchOnePendingEvent() {
  SDL_Event event;
  if (SDL_PollEvent(&event)) HandleWindowEvent(event);
}

int QueryKey(int virtualKey) {
  NoteKeyQuery(virtualKey);
  SDL_PumpEvents();  // brings the latest presses to the watch
  bool downNow = false;
  if (virtualKey == kKeyLeftButton) {
    downNow = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  } else {
    for (const KeyName& key : kKeys)
      if (key.virtualKey == virtualKey) downNow = SDL_GetKeyboardState(nullptr)[key.scancode] != 0;
  }
  return KeyLatchQuery(g_latches, virtualKey, downNow);
}

void PauseMs(int milliseconds) {
  SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds));
}

std::int64_t ElapsedMs() {
  static const Uint64 frequency = SDL_GetPerformanceFrequency();
  return CounterToMs(SDL_GetPerformanceCounter(), frequency);
}

std::uint32_t TickCount() { return SDL_GetTicks(); }

void ExitProcessWithCode(int code) {
  SDL_Quit();
  std::exit(code);
}
