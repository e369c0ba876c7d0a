// The demo screen: a borderless window (640x400) or the full screen (640x480,
// 32 bits, 60 Hz) and the flip with its frame pacing.
#include <windows.h>

#include <string>

#include "pixels/screen.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/win32/win32_d3d9.h"
#include "present/frame_limiter.h"

namespace {

constexpr int kFullScreenHz = 60;
constexpr int kWindowFrameLimit = 60;
constexpr int kInactiveSleepMs = 10;

struct ScreenWindows {
  HWND frame = nullptr;  // the popup (windowed) or the full screen's own window; holds the device
  bool fullScreen = false;
  bool cursorHidden = false;
  int refreshHz = 0;  // the display's, 0 when unknown
};
ScreenWindows g_screen;
FrameLimiter g_limiter;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE: return 0;       // the demo screen is left by Escape alone
    case WM_ERASEBKGND: return 1;  // the device paints everything
    case WM_ACTIVATEAPP:
      // Switching away from the full screen stops presentation until it is active again.
      if (g_screen.fullScreen && hwnd == g_screen.frame) SetD3dScreenActive(wp != FALSE);
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

const wchar_t* RegisterScreenClass() {
  static const wchar_t kFrameClass[] = L"DiskIntroScreen";
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kFrameClass;
    RegisterClassW(&wc);
    registered = true;
  }
  return kFrameClass;
}

std::int64_t PerformanceCounter(void*) {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

std::int64_t PerformanceFrequency() {
  LARGE_INTEGER value;
  QueryPerformanceFrequency(&value);
  return value.QuadPart;
}

void SleepForLimiter(void*, int milliseconds) { PauseMs(milliseconds); }

void HideCursor() {
  if (!g_screen.cursorHidden) ShowCursor(FALSE);
  g_screen.cursorHidden = true;
}

void DispatchAllPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The foreground window when it is one of ours, else none.
HWND OwnForegroundWindow() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (foreground) GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId() ? foreground : nullptr;
}

}  // namespace

bool AskYesNo(const std::u16string& title, const std::u16string& text) {
  const int answer =
      MessageBoxW(OwnForegroundWindow(), reinterpret_cast<const wchar_t*>(text.c_str()),
                  reinterpret_cast<const wchar_t*>(title.c_str()), MB_YESNO | MB_ICONEXCLAMATION);
  return answer == IDYES;
}

bool OpenWindowedDemoScreen(int width, int height) {
  StartDirect3D();
  const wchar_t* frameClass = RegisterScreenClass();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  g_screen.fullScreen = false;
  g_screen.frame = CreateWindowExW(0, frameClass, L"", WS_POPUP, 0, 0, width, height, nullptr,
                                   nullptr, instance, nullptr);
  if (!g_screen.frame) return false;
  RECT outer;
  GetWindowRect(g_screen.frame, &outer);
  const int outerW = outer.right - outer.left;
  const int outerH = outer.bottom - outer.top;
  const int x =
      GetSystemMetrics(SM_CXSCREEN) > outerW ? (GetSystemMetrics(SM_CXSCREEN) - outerW) / 2 : 0;
  const int y =
      GetSystemMetrics(SM_CYSCREEN) > outerH ? (GetSystemMetrics(SM_CYSCREEN) - outerH) / 2 : 0;
  SetWindowPos(g_screen.frame, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(g_screen.frame, SW_SHOW);
  SetForegroundWindow(g_screen.frame);

  // The device presents straight into this window, 640x400 at its top left.
  // (A child window holding the device stays black under Wine with Xvfb, the
  // system the program is tested on, so the popup itself holds it.)
  CreateScreenBuffer(width, height);
  if (!OpenD3dScreen(g_screen.frame, width, height, false, 0)) return false;

  SetWindowPos(g_screen.frame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  HideCursor();
  g_screen.refreshHz = DesktopRefreshHz();
  SetFrameLimit(g_limiter, kWindowFrameLimit, PerformanceFrequency());
  return true;
}

bool OpenFullDemoScreen(int width, int height, bool modeOffered) {
  StartDirect3D();
  PauseMs(0);  // the 1 ms timer resolution from now on

  const wchar_t* frameClass = RegisterScreenClass();
  g_screen.fullScreen = true;
  g_screen.frame =
      CreateWindowExW(WS_EX_TOPMOST, frameClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!g_screen.frame) return false;
  SetForegroundWindow(g_screen.frame);
  CreateScreenBuffer(width, height);
  // When the user chose to go on without the 60 Hz mode, 60 Hz is tried all
  // the same, then the adapter's own rate, held to 60 frames by the limiter.
  int refreshHz = kFullScreenHz;
  bool opened = OpenD3dScreen(g_screen.frame, width, height, true, refreshHz);
  if (!opened && !modeOffered) {
    refreshHz = 0;
    opened = OpenD3dScreen(g_screen.frame, width, height, true, refreshHz);
  }
  if (!opened) return false;
  HideCursor();
  g_screen.refreshHz = refreshHz;
  // The 60 Hz retrace paces the full screen; a rate of the adapter's choosing needs the limit.
  SetFrameLimit(g_limiter, refreshHz == kFullScreenHz ? 0 : kWindowFrameLimit,
                PerformanceFrequency());
  return true;
}

void FlipScreen() {
  if (!D3dScreenOpen()) return;
  if (g_screen.fullScreen) DispatchAllPendingMessages();
  if (PresentScreenBuffer() != PresentOutcome::Presented) {
    PauseMs(kInactiveSleepMs);  // a lost or switched-away screen: let the loop idle
    return;
  }
  if (FrameLimitApplies(g_limiter, g_screen.refreshHz, PresentationSynchronised())) {
    static const FrameClock clock{PerformanceFrequency(), PerformanceCounter, SleepForLimiter,
                                  nullptr};
    WaitForFrameEnd(g_limiter, clock);
  }
}

void CloseDemoScreen() {
  CloseD3dScreen();
  if (g_screen.frame) DestroyWindow(g_screen.frame);
  if (g_screen.cursorHidden && g_screen.fullScreen) ShowCursor(TRUE);
  g_screen = ScreenWindows{};
  ReleaseScreenBuffer();
}
