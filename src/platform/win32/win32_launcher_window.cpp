// The launcher window: a borderless, topmost popup cut to the outline of its
// picture (every magenta pixel is left out of the window), showing its image
// through a picture control, and dragged by the system's own move loop.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "pixels/images.h"
#include "pixels/key_runs.h"
#include "platform/launcher_window.h"

namespace {

// The launcher picture's size, used when the picture is missing.
constexpr int kDefaultWidth = 798;
constexpr int kDefaultHeight = 405;
constexpr WPARAM kMoveByMouse = SC_MOVE | HTCAPTION;  // 0xF012
constexpr int kPictureControlId = 0;
const wchar_t kWindowClass[] = L"DiskIntroLauncher";
const wchar_t kPictureClass[] = L"DiskIntroPicture";

HWND g_window = nullptr;
int g_image = 0;  // the image the window shows

// Draws a picture unscaled at (x, y). GDI's 32-bit DIBs keep blue in the low
// byte where our pixels keep red, so the rows are converted on the way.
void DrawPicture(HDC dc, Canvas picture, int x, int y) {
  if (!picture.Valid()) return;
  std::vector<std::uint32_t> bgr;
  try {
    bgr.resize(static_cast<std::size_t>(picture.width) * picture.height);
  } catch (const std::bad_alloc&) {
    return;
  }
  std::uint32_t* out = bgr.data();
  for (int row = 0; row < picture.height; ++row) {
    const Colour* in = picture.Row(row);
    for (int col = 0; col < picture.width; ++col) {
      const Colour c = in[col];
      *out++ = static_cast<std::uint32_t>(BlueOf(c)) | (GreenOf(c) << 8) | (RedOf(c) << 16);
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, x, y, picture.width, picture.height, 0, 0, picture.width, picture.height,
                bgr.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// The picture control: shows the window's image at one screen pixel per picture pixel
// and paints it again whenever it is uncovered.
LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: return 1;  // the picture covers the whole control
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) DrawPicture(dc, ImageCanvas(g_image), 0, 0);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

LRESULT CALLBACK LauncherProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE: return 0;       // Alt+F4 and the like: the launcher is left by its keys alone
    case WM_ERASEBKGND: return 1;  // the picture control covers the whole client area
    default:
      // Everything else, the dragging messages included, goes to the system.
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

void RegisterClasses(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = LauncherProc;
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  wc.lpfnWndProc = PictureProc;
  wc.lpszClassName = kPictureClass;
  RegisterClassW(&wc);
}

bool LeftButtonDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

}  // namespace

// The picture's outline as a region: the full rectangle minus every pixel of
// the key colour, in the picture's own pixel coordinates. Returns null when no
// region can be made or nothing is left; every failure releases what it took.
// Images are pixel buffers of our own, so the runs are scanned straight from
// them rather than read back from a GDI bitmap.
HRGN RegionFromColorKey(Canvas picture, Colour key) {
  if (!picture.Valid()) return nullptr;
  std::vector<RunRect> runs;
  std::vector<std::uint8_t> data;
  try {
    runs = ScanKeyRuns(picture, key);
    data.resize(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  HRGN full = CreateRectRgn(0, 0, picture.width, picture.height);
  if (!full) return nullptr;
  if (runs.empty()) return full;  // nothing to cut out

  RGNDATAHEADER header{};
  header.dwSize = sizeof(RGNDATAHEADER);
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(runs.size());
  header.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  header.rcBound = RECT{0, 0, picture.width, picture.height};
  std::memcpy(data.data(), &header, sizeof header);
  std::uint8_t* out = data.data() + sizeof header;
  for (const RunRect& run : runs) {
    const RECT rect{run.left, run.top, run.right, run.bottom};
    std::memcpy(out, &rect, sizeof rect);
    out += sizeof rect;
  }
  HRGN cut = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                             reinterpret_cast<const RGNDATA*>(data.data()));
  if (!cut) {
    DeleteObject(full);
    return nullptr;
  }
  // Every run lies inside the full rectangle, so the exclusive or removes
  // exactly the key pixels.
  const int kind = CombineRgn(full, full, cut, RGN_XOR);
  DeleteObject(cut);
  if (kind == SIMPLEREGION || kind == COMPLEXREGION) return full;
  DeleteObject(full);
  return nullptr;
}

void OpenLauncherWindow(int image) {
  if (g_window) return;
  g_image = image;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterClasses(instance);
  const Canvas picture = ImageCanvas(g_image);
  const int width = picture.Valid() ? picture.width : kDefaultWidth;
  const int height = picture.Valid() ? picture.height : kDefaultHeight;

  // Hidden until it is shaped and topmost, so it is never seen as a rectangle.
  g_window = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             instance, nullptr);
  if (!g_window) return;

  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int shownWidth = width > screenWidth ? screenWidth : width;
  const int shownHeight = height > screenHeight ? screenHeight : height;
  SetWindowPos(g_window, nullptr, (screenWidth - shownWidth) / 2, (screenHeight - shownHeight) / 2,
               0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);

  CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, g_window,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPictureControlId)), instance,
                  nullptr);

  // Once accepted, the region belongs to the window and goes with it.
  HRGN region = RegionFromColorKey(picture, kMagenta);
  if (region && !SetWindowRgn(g_window, region, TRUE)) DeleteObject(region);

  SetWindowPos(g_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(g_window, SW_SHOWNORMAL);
}

void DragLauncherWindow() {
  if (!g_window) return;
  ReleaseCapture();
  // Both messages are sent only while the left button is down. Windows returns
  // at once from either when the button is up, but Wine starts a move anyway,
  // and that move swallows every later key and mouse event.
  if (LeftButtonDown()) SendMessageW(g_window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  if (LeftButtonDown()) SendMessageW(g_window, WM_SYSCOMMAND, kMoveByMouse, 0);
}

void CloseLauncherWindow() {
  if (!g_window) return;
  DestroyWindow(g_window);  // the picture control and the region go with it
  g_window = nullptr;
}

void DrawIntoLauncherWindow(const PlacedPicture* pictures, int count) {
  HWND window = g_window;
  if (!window || !pictures) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  for (int i = 0; i < count; ++i)
    DrawPicture(dc, pictures[i].picture, pictures[i].x, pictures[i].y);
  ReleaseDC(window, dc);
}
