// A Direct3D 9 present loop of the same shape as the demo's, and nothing else: a
// 640x400 window, a frame written into a system-memory surface, copied to the back
// buffer with UpdateSurface and presented, 60 times a second, for the number of
// seconds given (default 600). With --sound it also streams a tone through DirectSound
// as the replay DLL does: 200 ms of 16-bit stereo at 44.1 kHz, topped up to 100 ms
// ahead every 10 ms from a thread of its own. Run under Wine and watched from outside,
// it shows how much memory Wine's own Direct3D and DirectSound take over time, without
// any of our program.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <d3d9.h>
#include <dsound.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 400;

constexpr DWORD kRate = 44100, kFrameBytes = 4;
constexpr DWORD kBufferBytes = kRate * kFrameBytes / 10 * 2, kLeadBytes = kBufferBytes / 2;

HANDLE g_stop = nullptr;

void FillTone(void* p, DWORD bytes, DWORD& phase) {
  auto* out = static_cast<short*>(p);
  for (DWORD i = 0; i < bytes / kFrameBytes; ++i, ++phase) {
    const short v = (phase / 50) & 1 ? 3000 : -3000;  // a 441 Hz square
    out[2 * i] = out[2 * i + 1] = v;
  }
}

DWORD WINAPI SoundThread(void*) {
  IDirectSound8* device = nullptr;
  if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr))) return 1;
  device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY);
  WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, kRate, kRate * kFrameBytes, kFrameBytes, 16, 0};
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = kBufferBytes;
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr))) return 1;
  DWORD written = 0, phase = 0;
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  while (WaitForSingleObject(g_stop, 10) == WAIT_TIMEOUT) {
    DWORD play = 0, write = 0;
    if (FAILED(buffer->GetCurrentPosition(&play, &write))) continue;
    const DWORD queued = (written + kBufferBytes - play) % kBufferBytes;
    if (queued >= kLeadBytes) continue;
    const DWORD bytes = (kLeadBytes - queued) / kFrameBytes * kFrameBytes;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (!bytes || FAILED(buffer->Lock(written, bytes, &p1, &n1, &p2, &n2, 0))) continue;
    if (p1) FillTone(p1, n1, phase);
    if (p2) FillTone(p2, n2, phase);
    buffer->Unlock(p1, n1, p2, n2);
    written = (written + bytes) % kBufferBytes;
  }
  buffer->Stop();
  buffer->Release();
  device->Release();
  return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const bool sound = argc > 2 && std::strcmp(argv[2], "--sound") == 0;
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
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE soundThread = sound ? CreateThread(nullptr, 0, SoundThread, nullptr, 0, nullptr) : nullptr;
  std::printf("running %d s%s\n", seconds, sound ? " with sound" : "");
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
  SetEvent(g_stop);
  if (soundThread) WaitForSingleObject(soundThread, INFINITE);
  for (auto& s : staging)
    if (s) s->Release();
  if (back) back->Release();
  device->Release();
  d3d->Release();
  std::printf("done\n");
  return 0;
}
