// Window events, keys, pauses, the clock and the end of the process on SDL2.
#include <cstdlib>

#include "common/clock_math.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/system.h"

namespace {

// A key's state as the Windows key query reports it: down now, or pressed
// since the previous query.
struct KeyLatch {
  SDL_Scancode scancode;
  int virtualKey;
  bool pressedSinceQuery;
};
KeyLatch g_keys[] = {
    {SDL_SCANCODE_F1, kKeyF1, false},
    {SDL_SCANCODE_F2, kKeyF2, false},
    {SDL_SCANCODE_ESCAPE, kKeyEscape, false},
};
bool g_leftButtonPressedSinceQuery = false;

// Runs on the thread that pumps events (the main thread), as each event is queued.
int WatchEvent(void*, SDL_Event* event) {
  if (event->type == SDL_KEYDOWN) {
    for (KeyLatch& key : g_keys)
      if (key.scancode == event->key.keysym.scancode) key.pressedSinceQuery = true;
  } else if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT) {
    g_leftButtonPressedSinceQuery = true;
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
  // The Windows values: the top bit for down now, the low bit for pressed since.
  constexpr int kDownNow = 0x8000, kPressedSince = 0x0001;
  if (virtualKey == kKeyLeftButton) {
    int result = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) ? kDownNow : 0;
    if (g_leftButtonPressedSinceQuery) result |= kPressedSince;
    g_leftButtonPressedSinceQuery = false;
    return result;
  }
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  for (KeyLatch& key : g_keys) {
    if (key.virtualKey != virtualKey) continue;
    int result = state[key.scancode] ? kDownNow : 0;
    if (key.pressedSinceQuery) result |= kPressedSince;
    key.pressedSinceQuery = false;
    return result;
  }
  return 0;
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
