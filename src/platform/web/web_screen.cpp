// The demo screen as a canvas on the page: 640x400 centred, or 640x480 on the
// whole display through the Fullscreen API. Each flip puts the back buffer on the
// canvas and waits for the animation frame that is due (web_frame_step.h).
#include "platform/web/web_screen.h"
#include "pixels/screen.h"
#include "platform/display.h"
#include "platform/web/web_frame_step.h"
#include "platform/web/web_page.h"
#include "present/demo_frame_count.h"

namespace {

constexpr ScreenMode kFullScreenMode = {640, 480, 32, 60};

FrameStep g_step;
bool g_open = false;
DemoFrameCount g_demoFrames;

bool OpenScreen(int width, int height, bool full) {
  CreateScreenBuffer(width, height);
  PageOpenScreen(width, height, full);
  g_step = FrameStep{};
  g_open = true;
  return true;
}

}  // namespace

void NoteKeyQuery(int virtualKey) {
  if (DemoFrameKeyQueried(g_demoFrames, virtualKey)) PageDemoFrameShown(g_demoFrames.frames);
}

// The browser offers one full-screen mode, the canvas's own, and only when it
// granted the request that F1 made.
std::vector<ScreenMode> ListScreenModes() {
  if (!PageFullScreenGranted()) return {};
  return {kFullScreenMode};
}

bool AskYesNo(const std::u16string& title, const std::u16string& text) {
  return PageAskYesNo(title.data(), static_cast<int>(title.size()), text.data(),
                      static_cast<int>(text.size()));
}

bool OpenWindowedDemoScreen(int width, int height) { return OpenScreen(width, height, false); }

// Without the mode (the browser refused the full screen and the answer was Yes)
// the 640x480 canvas is shown in the page instead.
bool OpenFullDemoScreen(int width, int height, bool modeOffered) {
  return OpenScreen(width, height, modeOffered);
}


void FlipScreen() {
  if (!g_open) return;
  const ScreenBuffer& screen = TheScreen();
  PagePresent(screen.pixels.data(), screen.width, screen.height);
  DemoFrameFlipped(g_demoFrames);
  while (!FrameStepDue(g_step, PageWaitForAnimationFrame())) {
  }
}

void CloseDemoScreen() {
  if (!g_open) return;
  PageCloseScreen();
  ReleaseScreenBuffer();
  g_open = false;
}
