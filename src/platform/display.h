#pragma once
#include <string>
#include <vector>

// The demo screen as the operating system offers it: the display's modes, the
// window or full screen that shows the back buffer (pixels/screen.h), the flip
// and a yes/no question. The Windows layer presents through Direct3D 9.

struct ScreenMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 16 or 32
  int refreshHz = 0;
};

// The full-screen modes the display offers.
std::vector<ScreenMode> ListScreenModes();
// Asks a question with Yes and No buttons over the program's own foreground
// window; true for Yes.
bool AskYesNo(const std::u16string& title, const std::u16string& text);

// Opens a borderless window of width x height in the middle of the desktop and
// the back buffer of its size; false when either could not be made.
bool OpenWindowedDemoScreen(int width, int height);
// Opens the full screen at width x height, 32 bits, 60 Hz, and the back buffer
// of its size. When the display did not offer that mode (modeOffered false),
// the adapter's own rate is tried after 60 Hz, held to 60 frames by a limiter.
// False when no screen could be opened.
bool OpenFullDemoScreen(int width, int height, bool modeOffered);
// Ends the frame: presents the back buffer and applies the frame-rate limit.
void FlipScreen();
// Releases the screen; does nothing when none is open.
void CloseDemoScreen();
