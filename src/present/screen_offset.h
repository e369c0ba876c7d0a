#pragma once

// ScreenYOffset: where the 400 rows of the demo's picture start on the screen,
// 0 for the 640x400 window, 40 for the 640x480 full screen. The driver sets it
// when it opens the screen; every effect draws below it.
extern int ScreenYOffset;
