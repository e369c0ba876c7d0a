// A Direct3D 9 present loop of the same shape as the demo's, and nothing else: a
// 640x400 window, a frame written into a system-memory surface, copied to the back
// buffer with UpdateSurface and presented, 60 times a second, for the number of
// seconds given (default 600). With --sound it also streams a tone through DirectSound
// as the replay DLL does: 200 ms of 16-bit stereo at 44.1 kHz, topped up to 100 ms
// ahead every 10 ms from a thread of its own. Run under Wine and watched from outside,
// it shows how much memory Wine's own Direct3D and DirectSound take over time, without
// any of our program. With --like-demo it copies the windowed demo call for call: the
// device opened with the copy swap effect, the desktop's format and FPU_PRESERVE, the
// cooperative level tested and the staging surface described every frame, a present
// of the 640x400 rectangle, frames paced by the performance counter at a 1 ms timer
// resolution, a topmost window without a cursor, and a second DirectSound device
// holding short static buffers, played once, as the drive sounds are.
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

// The drive sounds' device: its own DirectSound object with a few short static
// buffers, each played once from the start and then left loaded.
IDirectSound8* g_effects = nullptr;
IDirectSoundBuffer* g_effectBuffers[4] = {};

void LoadEffectSounds() {
  if (FAILED(DirectSoundCreate8(nullptr, &g_effects, nullptr))) return;
  g_effects->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY);
  WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 22050 * 2, 2, 16, 0};
  for (auto& b : g_effectBuffers) {
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = 22050;  // half a second
    desc.lpwfxFormat = &format;
    if (FAILED(g_effects->CreateSoundBuffer(&desc, &b, nullptr))) continue;
    void* p = nullptr;
    DWORD bytes = 0;
    if (SUCCEEDED(b->Lock(0, 0, &p, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
      std::memset(p, 0, bytes);
      b->Unlock(p, bytes, nullptr, 0);
    }
    b->Stop();
    b->SetCurrentPosition(0);
    b->Play(0, 0, 0);
  }
}

void ReleaseEffectSounds() {
  for (auto& b : g_effectBuffers)
    if (b) b->Release();
  if (g_effects) g_effects->Release();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  bool sound = false, likeDemo = false;
  for (int i = 2; i < argc; ++i) {
    sound = sound || std::strcmp(argv[i], "--sound") == 0;
    likeDemo = likeDemo || std::strcmp(argv[i], "--like-demo") == 0;
  }
  if (likeDemo) timeBeginPeriod(1);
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
  p.SwapEffect = likeDemo ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
  p.BackBufferWidth = kWidth;
  p.BackBufferHeight = kHeight;
  p.BackBufferFormat = likeDemo ? D3DFMT_UNKNOWN : D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.hDeviceWindow = window;
  p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  IDirect3DDevice9* device = nullptr;
  const DWORD behaviour =
      D3DCREATE_SOFTWARE_VERTEXPROCESSING | (likeDemo ? D3DCREATE_FPU_PRESERVE : 0);
  if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &p, &device)))
    return 2;
  if (likeDemo) {
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowCursor(FALSE);
    LoadEffectSounds();
  }
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* staging[2] = {};
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DSURFACE_DESC backDesc = {};
  if (back) back->GetDesc(&backDesc);
  const D3DFORMAT stagingFormat = likeDemo ? backDesc.Format : D3DFMT_X8R8G8B8;
  for (auto& s : staging)
    device->CreateOffscreenPlainSurface(kWidth, kHeight, stagingFormat, D3DPOOL_SYSTEMMEM, &s,
                                        nullptr);
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  LONGLONG nextFrame = now.QuadPart;
  g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE soundThread = sound ? CreateThread(nullptr, 0, SoundThread, nullptr, 0, nullptr) : nullptr;
  std::printf("running %d s%s\n", seconds, sound ? " with sound" : "");
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  for (int frame = 0; GetTickCount() - start < DWORD(seconds) * 1000; ++frame) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (likeDemo && device->TestCooperativeLevel() != D3D_OK) {
      Sleep(16);
      continue;
    }
    IDirect3DSurface9* s = staging[frame & 1];
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (s && (!likeDemo || SUCCEEDED(s->GetDesc(&desc))) &&
        SUCCEEDED(s->LockRect(&locked, nullptr, 0))) {
      for (int y = 0; y < kHeight; ++y)
        std::memset(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, (frame + y) & 255,
                    kWidth * 4);
      s->UnlockRect();
      device->UpdateSurface(s, nullptr, back, nullptr);
    }
    if (!likeDemo) {
      device->Present(nullptr, nullptr, nullptr, nullptr);
      Sleep(16);
      continue;
    }
    const RECT whole{0, 0, kWidth, kHeight};
    device->Present(&whole, &whole, nullptr, nullptr);
    // 60 frames a second by the performance counter, sleeping whole milliseconds.
    nextFrame += frequency.QuadPart / 60;
    for (;;) {
      QueryPerformanceCounter(&now);
      const LONGLONG left = nextFrame - now.QuadPart;
      if (left <= 0) break;
      Sleep(DWORD(left * 1000 / frequency.QuadPart));
    }
    if (nextFrame < now.QuadPart - frequency.QuadPart / 10) nextFrame = now.QuadPart;
  }
  SetEvent(g_stop);
  if (soundThread) WaitForSingleObject(soundThread, INFINITE);
  ReleaseEffectSounds();
  for (auto& s : staging)
    if (s) s->Release();
  if (back) back->Release();
  device->Release();
  d3d->Release();
  std::printf("done\n");
  return 0;
}
