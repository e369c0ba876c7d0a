// The launcher window on SDL2: borderless and always on top, cut to the
// outline of its picture by the key colour (every magenta pixel is left out),
// moved by the mouse while the left button is held on it. The level-meter
// thread only leaves its pictures here; the main thread draws them.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "pixels/images.h"
#include "platform/launcher_window.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/system.h"

namespace {

// The launcher picture's size, used when the picture is missing.
constexpr int kDefaultWidth = 798;
constexpr int kDefaultHeight = 405;
// How often the move loop looks at the mouse.
constexpr int kDragPollMs = 5;

struct PendingPicture {
  std::vector<Colour> pixels;
  int width = 0, height = 0, x = 0, y = 0;
};

struct LauncherWindow {
  SDL_Window* window = nullptr;
  int image = 0;
  bool shaped = false;
  bool pressedOnWindow = false;  // the left button went down on the window's shape
  // The meter thread's latest pictures, drawn by the main thread.
  std::mutex pendingLock;
  std::vector<PendingPicture> pending;
  bool drawRequested = false;
};
LauncherWindow g_launcher;

// Our pixels keep red in the low byte: SDL's XBGR8888 read as 32-bit words.
SDL_Surface* SurfaceOver(const Colour* pixels, int width, int height, int stride) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Colour*>(pixels), width, height, 32,
                                            stride * 4, SDL_PIXELFORMAT_XBGR8888);
}

void Blit(SDL_Surface* target, const Colour* pixels, int width, int height, int stride, int x,
          int y) {
  SDL_Surface* source = SurfaceOver(pixels, width, height, stride);
  if (!source) return;
  SDL_Rect where{x, y, width, height};
  SDL_BlitSurface(source, nullptr, target, &where);
  SDL_FreeSurface(source);
}

// Paints the latest level meters, over the whole picture first when `whole`;
// only what was painted goes to the screen.
void Paint(bool whole) {
  if (!g_launcher.window) return;
  SDL_Surface* surface = SDL_GetWindowSurface(g_launcher.window);
  if (!surface) return;
  const Canvas picture = ImageCanvas(g_launcher.image);
  if (whole && picture.Valid()) {
    if (g_launcher.shaped) {
      Blit(surface, picture.pixels, picture.width, picture.height, picture.stride, 0, 0);
    } else {
      // Unshaped, the cut-out parts show the desktop's usual colour, black.
      std::vector<Colour> opaque(static_cast<std::size_t>(picture.width) * picture.height);
      for (int row = 0; row < picture.height; ++row)
        std::replace_copy(picture.Row(row), picture.Row(row) + picture.width,
                          opaque.begin() + row * picture.width, kMagenta, kBlack);
      Blit(surface, opaque.data(), picture.width, picture.height, picture.width, 0, 0);
    }
  }
  std::vector<SDL_Rect> painted;
  {
    std::lock_guard<std::mutex> lock(g_launcher.pendingLock);
    for (const PendingPicture& p : g_launcher.pending) {
      Blit(surface, p.pixels.data(), p.width, p.height, p.width, p.x, p.y);
      painted.push_back(SDL_Rect{p.x, p.y, p.width, p.height});
    }
    g_launcher.drawRequested = false;
  }
  if (whole || painted.empty())
    SDL_UpdateWindowSurface(g_launcher.window);
  else
    SDL_UpdateWindowSurfaceRects(g_launcher.window, painted.data(),
                                 static_cast<int>(painted.size()));
}

bool LeftButtonDown() {
  return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

// What SDL says went wrong, read right after the call that failed: an error
// left over from an earlier call must not pass for this one's reason.
std::string SdlReason(const char* call, int result = 0) {
  const char* error = SDL_GetError();
  std::string reason = call;
  if (result != 0) reason += " returned " + std::to_string(result);
  reason += ": ";
  reason += (error && *error) ? error : "no reason given";
  return reason;
}

// The window's shape from the picture: SDL cuts out every pixel of the key colour.
// Empty on success, else why not.
std::string Shape(SDL_Window* window, Canvas picture) {
  SDL_ClearError();
  if (!SDL_GetWindowSurface(window)) return SdlReason("SDL_GetWindowSurface");
  SDL_ClearError();
  SDL_Surface* shape = SurfaceOver(picture.pixels, picture.width, picture.height, picture.stride);
  if (!shape) return SdlReason("SDL_CreateRGBSurfaceWithFormatFrom");
  SDL_WindowShapeMode mode;
  mode.mode = ShapeModeColorKey;
  mode.parameters.colorKey = SDL_Color{255, 0, 255, 255};
  SDL_ClearError();
  const int result = SDL_SetWindowShape(window, shape, &mode);
  SDL_FreeSurface(shape);
  if (result == 0) return {};
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  return SdlReason("SDL_SetWindowShape", result) + " (shape " + std::to_string(picture.width) +
         "x" + std::to_string(picture.height) + ", window " + std::to_string(width) + "x" +
         std::to_string(height) + ")";
}

// A hidden window cut to the picture, or null with the reason of each try in
// `reasons`. A display that is still settling can refuse once, so a failed try
// is made again after a pause before the launcher gives up its shape.
SDL_Window* OpenShapedWindow(Canvas picture, int x, int y, Uint32 flags, std::string& reasons) {
  constexpr int kTries = 3;
  constexpr int kPauseMs = 200;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    SDL_ClearError();
    SDL_Window* window = SDL_CreateShapedWindow("DiskIntro", x, y, picture.width, picture.height,
                                                flags | SDL_WINDOW_HIDDEN);
    std::string reason = window ? Shape(window, picture) : SdlReason("SDL_CreateShapedWindow");
    if (reason.empty()) return window;
    if (window) SDL_DestroyWindow(window);
    std::fprintf(stderr, "diskintro: shaping the launcher, try %d of %d: %s\n", attempt, kTries,
                 reason.c_str());
    reasons += (reasons.empty() ? "" : "; ") + reason;
    SDL_PumpEvents();
    SDL_Delay(kPauseMs);
  }
  return nullptr;
}

}  // namespace

Uint32 LauncherDrawEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void HandleLauncherEvent(const SDL_Event& event) {
  if (!g_launcher.window) return;
  const Uint32 id = SDL_GetWindowID(g_launcher.window);
  if (event.type == LauncherDrawEventType()) {
    Paint(false);
  } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == id &&
             (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
              event.window.event == SDL_WINDOWEVENT_SHOWN)) {
    Paint(true);
  } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.windowID == id &&
             event.button.button == SDL_BUTTON_LEFT) {
    g_launcher.pressedOnWindow = true;
  }
}

void OpenLauncherWindow(int image) {
  if (g_launcher.window) return;
  g_launcher.image = image;
  const Canvas picture = ImageCanvas(image);
  const int width = picture.Valid() ? picture.width : kDefaultWidth;
  const int height = picture.Valid() ? picture.height : kDefaultHeight;

  // Centred by the same rule as on Windows: the part that fits, halved, in whole pixels.
  SDL_Rect desktop{0, 0, width, height};
  SDL_GetDisplayBounds(0, &desktop);
  const int shownWidth = width > desktop.w ? desktop.w : width;
  const int shownHeight = height > desktop.h ? desktop.h : height;
  const int x = desktop.x + (desktop.w - shownWidth) / 2;
  const int y = desktop.y + (desktop.h - shownHeight) / 2;

  const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  // A shaped window stays out of sight until it is shaped and placed, so it is
  // never seen as a rectangle. Its surface must be the system's own: one made
  // through a renderer makes the window anew, without its shape.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::string reasons = "no launcher picture";
  SDL_Window* window = nullptr;
  if (picture.Valid()) {
    reasons.clear();
    window = OpenShapedWindow(picture, x, y, flags, reasons);
  }
  g_launcher.shaped = window != nullptr;
  if (!window) {
    std::fprintf(stderr,
                 "diskintro: this display cannot shape windows (%s); the launcher is a rectangle\n",
                 reasons.c_str());
    SDL_ClearError();
    window = SDL_CreateWindow("DiskIntro", x, y, width, height, flags | SDL_WINDOW_HIDDEN);
    if (!window) {
      std::fprintf(stderr, "diskintro: no launcher window (%s)\n",
                   SdlReason("SDL_CreateWindow").c_str());
      return;
    }
  }
  g_launcher.window = window;
  SDL_ShowWindow(window);
  // SDL records the asked position as the shaped window's own from the start
  // and takes a move there for no move at all: one pixel aside first.
  SDL_SetWindowPosition(window, x + 1, y);
  SDL_SetWindowPosition(window, x, y);
  SDL_RaiseWindow(window);
  Paint(true);
}

void DragLauncherWindow() {
  if (!g_launcher.window) return;
  // Only a press on the window's own shape moves it, and only while the button is held.
  if (!g_launcher.pressedOnWindow || !LeftButtonDown()) {
    g_launcher.pressedOnWindow = false;
    return;
  }
  int startMouseX = 0, startMouseY = 0, startX = 0, startY = 0;
  SDL_GetGlobalMouseState(&startMouseX, &startMouseY);
  SDL_GetWindowPosition(g_launcher.window, &startX, &startY);
  // The window follows the mouse by exactly the mouse's offset, as the
  // system's own move loop does; the meters go on being drawn meanwhile.
  while (LeftButtonDown()) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleWindowEvent(event);
    int mouseX = 0, mouseY = 0;
    SDL_GetGlobalMouseState(&mouseX, &mouseY);
    SDL_SetWindowPosition(g_launcher.window, startX + mouseX - startMouseX,
                          startY + mouseY - startMouseY);
    SDL_Delay(kDragPollMs);
  }
  g_launcher.pressedOnWindow = false;
}

void CloseLauncherWindow() {
  if (!g_launcher.window) return;
  SDL_DestroyWindow(g_launcher.window);
  g_launcher.window = nullptr;
  std::lock_guard<std::mutex> lock(g_launcher.pendingLock);
  g_launcher.pending.clear();
}

void DrawIntoLauncherWindow(const PlacedPicture* pictures, int count) {
  if (!g_launcher.window || !pictures) return;
  std::lock_guard<std::mutex> lock(g_launcher.pendingLock);
  g_launcher.pending.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Canvas& c = pictures[i].picture;
    PendingPicture& p = g_launcher.pending[static_cast<std::size_t>(i)];
    p.width = c.Valid() ? c.width : 0;
    p.height = c.Valid() ? c.height : 0;
    p.x = pictures[i].x;
    p.y = pictures[i].y;
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    for (int row = 0; row < p.height; ++row)
      std::copy(c.Row(row), c.Row(row) + p.width, p.pixels.begin() + row * p.width);
  }
  // One request at a time: the thread draws far faster than a window shows.
  if (!g_launcher.drawRequested) {
    SDL_Event event{};
    event.type = LauncherDrawEventType();
    if (SDL_PushEvent(&event) == 1) g_launcher.drawRequested = true;
  }
}
