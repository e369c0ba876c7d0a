// The demo screen (a plain window until the Direct3D 9 screen is built).
#include <windows.h>

#include "platform/screen.h"
#include "screen/screen_setup.h"

namespace {
HWND g_window = nullptr;
}

void OpenWindowedDemoScreen(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"DiskIntroScreen";
  RegisterClassW(&wc);
  g_window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, width,
                             height, nullptr, nullptr, wc.hInstance, nullptr);
  CreateScreenBuffer(width, height);
}

void OpenFullDemoScreen(int width, int height) { OpenWindowedDemoScreen(width, height); }
int SetCullMode(int) { return 0; }
void FlipScreen() { Sleep(16); }

void CloseDemoScreen() {
  if (g_window) DestroyWindow(g_window);
  g_window = nullptr;
}
