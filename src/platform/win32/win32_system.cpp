// Window events, keys, pauses, the clock and the end of the process.
#include <windows.h>

#include <mmsystem.h>

#include "common/clock_math.h"
#include "platform/system.h"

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
  return CounterToMs(static_cast<std::uint64_t>(counter.QuadPart),
                     static_cast<std::uint64_t>(frequency.QuadPart));
}

std::uint32_t TickCount() { return GetTickCount(); }

void ExitProcessWithCode(int code) {
  if (g_timerResolutionSet) timeEndPeriod(1);
  ExitProcess(static_cast<UINT>(code));
}
