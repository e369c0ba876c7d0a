// The demo screen on SDL2: a borderless 640x400 window in the middle of the
// desktop or the 640x480 full screen, the back buffer shown through a
// streaming texture one pixel per pixel, and frames held to 60 a second by the
// program's own limiter (the renderer does not wait for the retrace).
#include <cstdio>
#include <string>

#include "pixels/screen.h"
#include "platform/display.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/system.h"
#include "present/demo_frame_count.h"
#include "present/frame_limiter.h"

namespace {

constexpr int kFullScreenHz = 60;
constexpr int kFrameLimit = 60;

struct DemoScreen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  DemoFrameCount demoFrames;  // for --freeze-at
  // The performance counter when the demo's first frame was shown: a held frame
  // reports how long the frames up to it took, on the program's own clock.
  Uint64 firstFrameAt = 0;
};
DemoScreen g_screen;
FrameLimiter g_limiter;

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::int64_t Counter(void*) { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }
void SleepForLimiter(void*, int milliseconds) { PauseMs(milliseconds); }

// Shows the texture's frame again, unscaled at the top left (or scaled to the
// full screen's logical size).
void Show() {
  SDL_RenderClear(g_screen.renderer);
  const SDL_Rect whole{0, 0, g_screen.width, g_screen.height};
  SDL_RenderCopy(g_screen.renderer, g_screen.texture, nullptr, &whole);
  SDL_RenderPresent(g_screen.renderer);
}

// Renderer and texture for an open window: a renderer of the system's choice
// without vsync, else the software one.
bool MakeRenderer(int width, int height) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  g_screen.renderer = SDL_CreateRenderer(g_screen.window, -1, SDL_RENDERER_ACCELERATED);
  if (!g_screen.renderer)
    g_screen.renderer = SDL_CreateRenderer(g_screen.window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_screen.renderer) return false;
  SDL_RenderSetLogicalSize(g_screen.renderer, width, height);
  SDL_SetRenderDrawColor(g_screen.renderer, 0, 0, 0, 255);
  // Our pixels keep red in the low byte: XBGR8888 as 32-bit words.
  g_screen.texture = SDL_CreateTexture(g_screen.renderer, SDL_PIXELFORMAT_XBGR8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!g_screen.texture) return false;
  g_screen.width = width;
  g_screen.height = height;
  CreateScreenBuffer(width, height);
  SetFrameLimit(g_limiter, kFrameLimit, static_cast<std::int64_t>(SDL_GetPerformanceFrequency()));
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

// Holds the frame on the screen until Escape is pressed.
void HoldFrame() {
  while (!SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE]) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 1000 / kFrameLimit)) {
      if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) break;
      HandleWindowEvent(event);
    }
    Show();
  }
}

}  // namespace

void HandleScreenEvent(const SDL_Event& event) {
  if (!g_screen.window || event.type != SDL_WINDOWEVENT) return;
  if (event.window.windowID == SDL_GetWindowID(g_screen.window) &&
      event.window.event == SDL_WINDOWEVENT_EXPOSED)
    Show();
}

void NoteKeyQuery(int virtualKey) {
  if (!DemoFrameKeyQueried(g_screen.demoFrames, virtualKey)) return;
  const int frame = g_screen.demoFrames.frames;
  if (frame == 1) g_screen.firstFrameAt = SDL_GetPerformanceCounter();
  if (Options.freezeAtFrame > 0 && frame == Options.freezeAtFrame) {
    const double seconds =
        static_cast<double>(SDL_GetPerformanceCounter() - g_screen.firstFrameAt) /
        static_cast<double>(SDL_GetPerformanceFrequency());
    std::fprintf(stderr, "diskintro: holding frame %d, %.3f s after frame 1\n", frame, seconds);
    HoldFrame();
  }
}

std::vector<ScreenMode> ListScreenModes() {
  std::vector<ScreenMode> modes;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    // 24-bit colour in 32-bit pixels is what the Windows layer calls 32 bits.
    modes.push_back(ScreenMode{mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8,
                               mode.refresh_rate});
  }
  return modes;
}

bool AskYesNo(const std::u16string& title, const std::u16string& text) {
  const std::string title8 = Utf8(title), text8 = Utf8(text);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_WARNING;
  box.title = title8.c_str();
  box.message = text8.c_str();
  box.numbuttons = 2;
  box.buttons = buttons;
  int answer = 0;
  return SDL_ShowMessageBox(&box, &answer) == 0 && answer == 1;
}

bool OpenWindowedDemoScreen(int width, int height) {
  SDL_Rect desktop{0, 0, width, height};
  SDL_GetDisplayBounds(0, &desktop);
  const int x = desktop.x + (desktop.w > width ? (desktop.w - width) / 2 : 0);
  const int y = desktop.y + (desktop.h > height ? (desktop.h - height) / 2 : 0);
  g_screen.window = SDL_CreateWindow("DiskIntro", x, y, width, height,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!g_screen.window) return false;
  SDL_SetWindowPosition(g_screen.window, x, y);
  SDL_RaiseWindow(g_screen.window);
  return MakeRenderer(width, height);
}

bool OpenFullDemoScreen(int width, int height, bool modeOffered) {
  // The offered mode is switched to; without it the desktop's own mode shows
  // the picture scaled by whole pixels, held to 60 frames by the limiter.
  g_screen.window =
      SDL_CreateWindow("DiskIntro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       modeOffered ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (!g_screen.window) return false;
  if (modeOffered) {
    SDL_DisplayMode want{SDL_PIXELFORMAT_RGB888, width, height, kFullScreenHz, nullptr};
    SDL_DisplayMode mode;
    if (SDL_GetClosestDisplayMode(0, &want, &mode))
      SDL_SetWindowDisplayMode(g_screen.window, &mode);
  }
  if (!MakeRenderer(width, height)) return false;
  SDL_RenderSetIntegerScale(g_screen.renderer, SDL_TRUE);
  return true;
}

void FlipScreen() {
  if (!g_screen.texture) return;
  const Canvas frame = ScreenCanvas();
  if (frame.Valid()) SDL_UpdateTexture(g_screen.texture, nullptr, frame.pixels, frame.stride * 4);
  Show();
  DemoFrameFlipped(g_screen.demoFrames);
  if (FrameLimitApplies(g_limiter, 0, false)) {
    static const FrameClock clock{static_cast<std::int64_t>(SDL_GetPerformanceFrequency()), Counter,
                                  SleepForLimiter, nullptr};
    WaitForFrameEnd(g_limiter, clock);
  }
}

void CloseDemoScreen() {
  if (g_screen.texture) SDL_DestroyTexture(g_screen.texture);
  if (g_screen.renderer) SDL_DestroyRenderer(g_screen.renderer);
  if (g_screen.window) SDL_DestroyWindow(g_screen.window);
  g_screen = DemoScreen{};
  ReleaseScreenBuffer();
}
