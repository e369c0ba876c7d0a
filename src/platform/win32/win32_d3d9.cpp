// Direct3D 9 presentation of the portable back buffer (platform/screen.h).
// Every pixel is drawn in software; the device only shows the result.
#include "platform/win32/win32_d3d9.h"

#include <d3d9.h>

#include "pixels/screen.h"
#include "present/pixel_copy.h"

namespace {

struct D3dState {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  // Two system-memory surfaces of the back buffer's size and format, used in
  // turn, so that filling one never waits for the copy out of the other.
  IDirect3DSurface9* staging[2] = {nullptr, nullptr};
  int nextStaging = 0;
  D3DPRESENT_PARAMETERS params{};  // as opened, for resets
  bool active = false;
  bool synchronised = false;
};
D3dState g_d3d;

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

SurfaceFormat SurfaceFormatOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8: return SurfaceFormat::X8R8G8B8;
    case D3DFMT_X8B8G8R8:
    case D3DFMT_A8B8G8R8: return SurfaceFormat::X8B8G8R8;
    case D3DFMT_R5G6B5: return SurfaceFormat::R5G6B5;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return SurfaceFormat::X1R5G5B5;
    default: return SurfaceFormat::Unsupported;
  }
}

// The render states the device forgets on a reset. Pixels are drawn in
// software, so they only matter to keep the device's state as the program set it.
void ApplyRenderStates() {
  g_d3d.device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  g_d3d.device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
}

bool TakeBackBuffer() {
  return SUCCEEDED(g_d3d.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &g_d3d.backBuffer));
}

bool ResetDevice() {
  Release(g_d3d.backBuffer);
  D3DPRESENT_PARAMETERS params = g_d3d.params;  // Reset may write into it
  if (FAILED(g_d3d.device->Reset(&params))) return false;
  if (!TakeBackBuffer()) return false;
  ApplyRenderStates();
  return true;
}

bool CopyInto(IDirect3DSurface9* surface, Canvas source) {
  D3DSURFACE_DESC desc;
  if (FAILED(surface->GetDesc(&desc))) return false;
  // Only the part both buffers have; they are made the same size.
  if (source.width > static_cast<int>(desc.Width)) source.width = static_cast<int>(desc.Width);
  if (source.height > static_cast<int>(desc.Height)) source.height = static_cast<int>(desc.Height);
  D3DLOCKED_RECT locked;
  if (FAILED(surface->LockRect(&locked, nullptr, 0))) return false;
  const bool copied = CopyToSurface(source, SurfaceFormatOf(desc.Format),
                                    static_cast<std::uint8_t*>(locked.pBits), locked.Pitch);
  surface->UnlockRect();
  return copied;
}

// The frame reaches the device's back buffer through a system-memory surface:
// locking the back buffer itself makes some drivers read it back first.
bool CopyBackBuffer() {
  const Canvas source = ScreenCanvas();
  if (!g_d3d.backBuffer || !source.Valid()) return false;
  IDirect3DSurface9* staging = g_d3d.staging[g_d3d.nextStaging];
  g_d3d.nextStaging ^= 1;
  if (staging && CopyInto(staging, source) &&
      SUCCEEDED(g_d3d.device->UpdateSurface(staging, nullptr, g_d3d.backBuffer, nullptr)))
    return true;
  return CopyInto(g_d3d.backBuffer, source);
}

void ReleaseStaging() {
  for (IDirect3DSurface9*& surface : g_d3d.staging) Release(surface);
}

void MakeStaging() {
  ReleaseStaging();
  D3DSURFACE_DESC desc;
  if (!g_d3d.backBuffer || FAILED(g_d3d.backBuffer->GetDesc(&desc))) return;
  for (IDirect3DSurface9*& surface : g_d3d.staging)
    g_d3d.device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                              D3DPOOL_SYSTEMMEM, &surface, nullptr);
}

}  // namespace

bool StartDirect3D() {
  if (!g_d3d.d3d) g_d3d.d3d = Direct3DCreate9(D3D_SDK_VERSION);
  return g_d3d.d3d != nullptr;
}

std::vector<ScreenMode> ListScreenModes() {
  std::vector<ScreenMode> modes;
  if (!StartDirect3D()) return modes;
  const struct {
    D3DFORMAT format;
    int bits;
  } formats[] = {{D3DFMT_X8R8G8B8, 32}, {D3DFMT_R5G6B5, 16}, {D3DFMT_X1R5G5B5, 16}};
  for (const auto& f : formats) {
    const UINT count = g_d3d.d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, f.format);
    for (UINT i = 0; i < count; ++i) {
      D3DDISPLAYMODE mode;
      if (SUCCEEDED(g_d3d.d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, f.format, i, &mode)))
        modes.push_back(ScreenMode{static_cast<int>(mode.Width), static_cast<int>(mode.Height),
                                   f.bits, static_cast<int>(mode.RefreshRate)});
    }
  }
  return modes;
}

int DesktopRefreshHz() {
  D3DDISPLAYMODE mode;
  if (!StartDirect3D() || FAILED(g_d3d.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
    return 0;
  return static_cast<int>(mode.RefreshRate);
}

bool OpenD3dScreen(HWND window, int width, int height, bool fullScreen, int refreshHz) {
  if (!StartDirect3D()) return false;
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = static_cast<UINT>(width);
  p.BackBufferHeight = static_cast<UINT>(height);
  p.BackBufferCount = 1;
  p.hDeviceWindow = window;
  p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
  if (fullScreen) {
    p.Windowed = FALSE;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.FullScreen_RefreshRateInHz = static_cast<UINT>(refreshHz);
  } else {
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    p.BackBufferFormat = D3DFMT_UNKNOWN;  // the desktop's
  }
  // FPU_PRESERVE: the effects' float arithmetic must not drop to single precision.
  const DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(g_d3d.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &p,
                                     &device)))
    return false;
  CloseD3dScreen();
  g_d3d.device = device;
  g_d3d.params = p;
  if (!TakeBackBuffer()) {
    CloseD3dScreen();
    return false;
  }
  MakeStaging();
  D3DCAPS9 caps;
  g_d3d.synchronised = SUCCEEDED(device->GetDeviceCaps(&caps)) &&
                       (caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE) != 0;
  ApplyRenderStates();
  g_d3d.active = true;
  return true;
}

void CloseD3dScreen() {
  ReleaseStaging();
  Release(g_d3d.backBuffer);
  Release(g_d3d.device);
  g_d3d.active = false;
}

bool D3dScreenOpen() { return g_d3d.device != nullptr; }
bool PresentationSynchronised() { return g_d3d.device != nullptr && g_d3d.synchronised; }

PresentOutcome PresentScreenBuffer() {
  if (!g_d3d.device) return PresentOutcome::NotPresented;
  const HRESULT state = g_d3d.device->TestCooperativeLevel();
  if (state == D3DERR_DEVICELOST || state == D3DERR_DRIVERINTERNALERROR) {
    g_d3d.active = false;
    return PresentOutcome::NotPresented;
  }
  if (state == D3DERR_DEVICENOTRESET) {
    if (!ResetDevice()) {
      g_d3d.active = false;
      return PresentOutcome::NotPresented;
    }
    g_d3d.active = true;
  }
  if (!g_d3d.active) return PresentOutcome::NotPresented;
  CopyBackBuffer();
  // The whole back buffer onto the same-sized rectangle at the window's top
  // left: shown 1:1, never stretched to the window's size.
  const RECT whole{0, 0, static_cast<LONG>(g_d3d.params.BackBufferWidth),
                   static_cast<LONG>(g_d3d.params.BackBufferHeight)};
  const bool windowed = g_d3d.params.Windowed != FALSE;
  if (FAILED(g_d3d.device->Present(windowed ? &whole : nullptr, windowed ? &whole : nullptr,
                                   nullptr, nullptr))) {
    g_d3d.active = false;
    return PresentOutcome::NotPresented;
  }
  return PresentOutcome::Presented;
}

void SetD3dScreenActive(bool active) { g_d3d.active = active && g_d3d.device != nullptr; }

