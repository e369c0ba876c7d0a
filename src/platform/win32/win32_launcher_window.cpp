// The launcher window (a plain window until the shaped one is built).
#include <windows.h>

#include "launcher/launcher_window.h"

namespace {
HWND g_window = nullptr;

LRESULT CALLBACK LauncherProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) return 0;  // a close request is only an event
  return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

void OpenLauncherWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = LauncherProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"DiskIntroLauncher";
  RegisterClassW(&wc);
  g_window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 798, 405, nullptr,
                             nullptr, wc.hInstance, nullptr);
  ShowWindow(g_window, SW_SHOWNORMAL);
}

void DragLauncherWindow() {}

void CloseLauncherWindow() {
  if (g_window) DestroyWindow(g_window);
  g_window = nullptr;
}
