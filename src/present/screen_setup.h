#pragma once

// ScreenYOffset: 0 for the 640x400 window, 40 for the 640x480 full screen.
extern int ScreenYOffset;

void OpenWindowedDemoScreen(int width, int height);
void OpenFullDemoScreen(int width, int height);
int SetCullMode(int mode);
// Ends the frame: presents the back buffer and applies the frame-rate limit.
void FlipScreen();
// Releases the screen (end of program).
void CloseDemoScreen();
