// A Direct3D 9 present loop of the same shape as the demo's, and nothing else: a
// 640x400 window, a frame written into a system-memory surface, copied to the back
// buffer with UpdateSurface and presented, 60 times a second, for the number of
// seconds given (default 600). Run under Wine and watched from outside, it shows how
// much memory Wine's own Direct3D takes over time, without any of our program.
#include <d3d9.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 400;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"d3d9_loop";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"d3d9_loop", WS_POPUP | WS_VISIBLE, 0, 0,
                                kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!window || !d3d) return 1;
  D3DPRESENT_PARAMETERS p = {};
  p.Windowed = TRUE;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.BackBufferWidth = kWidth;
  p.BackBufferHeight = kHeight;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.hDeviceWindow = window;
  p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device)))
    return 2;
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* staging[2] = {};
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  for (auto& s : staging)
    device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &s,
                                        nullptr);
  std::printf("running %d s\n", seconds);
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  for (int frame = 0; GetTickCount() - start < DWORD(seconds) * 1000; ++frame) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    IDirect3DSurface9* s = staging[frame & 1];
    D3DLOCKED_RECT locked;
    if (s && SUCCEEDED(s->LockRect(&locked, nullptr, 0))) {
      for (int y = 0; y < kHeight; ++y)
        std::memset(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, (frame + y) & 255,
                    kWidth * 4);
      s->UnlockRect();
      device->UpdateSurface(s, nullptr, back, nullptr);
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    Sleep(16);
  }
  for (auto& s : staging)
    if (s) s->Release();
  if (back) back->Release();
  device->Release();
  d3d->Release();
  std::printf("done\n");
  return 0;
}
