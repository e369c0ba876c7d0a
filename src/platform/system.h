#pragma once
#include <cstdint>

// The few services of the operating system that the program's flow uses:
// window events, keys, pauses, the clock and the end of the process. The
// Windows layer implements them (platform/win32/); tests put their own in their place.

// Waits until one window event arrives and dispatches it.
void WaitForEventAndDispatch();
// Dispatches at most one pending window event; returns at once when none is pending.
void DispatchOnePendingEvent();
// The key query of the launcher and the frame loop: non-zero when the key is
// down now or was pressed since the previous query (GetAsyncKeyState).
int QueryKey(int virtualKey);
// Sleeps whole milliseconds; the system timer runs at 1 ms from the first pause on.
void PauseMs(int milliseconds);
// Milliseconds since an arbitrary start, from the performance counter.
std::int64_t ElapsedMs();
// A tick count for seeding the random generator.
std::uint32_t TickCount();
// Ends the process with the exit code, after giving back the system timer's
// resolution. Everything else is released by the caller first.
[[noreturn]] void ExitProcessWithCode(int code);

// Virtual-key codes the program reads.
constexpr int kKeyF1 = 0x70;
constexpr int kKeyF2 = 0x71;
constexpr int kKeyEscape = 0x1B;
constexpr int kKeyLeftButton = 0x01;
