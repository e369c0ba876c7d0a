// Window events, keys, pauses, the clock and the end of the program.
#include <windows.h>
#include <mmsystem.h>

#include "app/driver.h"
#include "launcher/launcher_window.h"
#include "pixels/images.h"
#include "platform/sound.h"
#include "pixels/sprites.h"
#include "platform/system.h"
#include "present/screen_setup.h"

namespace {
bool g_timerResolutionSet = false;

void DispatchMessage1(const MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}
}  // namespace

void WaitForEventAndDispatch() {
  MSG msg;
  // A WM_QUIT is only one more event: the launcher is left by its keys alone.
  if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessage1(msg);
}

void DispatchOnePendingEvent() {
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage1(msg);
}

int QueryKey(int virtualKey) { return GetAsyncKeyState(virtualKey); }

void PauseMs(int milliseconds) {
  if (!g_timerResolutionSet) {
    timeBeginPeriod(1);
    g_timerResolutionSet = true;
  }
  Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}

std::int64_t ElapsedMs() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return counter.QuadPart * 1000 / frequency.QuadPart;
}

std::uint32_t TickCount() { return GetTickCount(); }

void EndProgram() {
  CloseDemoScreen();
  ReleaseSoundSystem();
  CloseLauncherWindow();
  FreeAllSprites();
  FreeAllImages();
  if (g_timerResolutionSet) timeEndPeriod(1);
  ExitProcess(0);
}
