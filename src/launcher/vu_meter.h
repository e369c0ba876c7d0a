#pragma once
#include <atomic>

// The level meters on the launcher's two monitors: a thread draws three bars
// for the sound channels' levels onto the left monitor and its mirror image
// onto the right one, pass after pass, until it is asked to stop.

extern float LevelScale;  // rows of bar per unit of level; set by SetUpLauncher
extern std::atomic<bool> VuMeterStopRequest;

// The rows a channel's bar covers: level x LevelScale, rounded, held to 0..112.
int VuBarHeight(int level);
// One pass of drawing, without the window: kImageMeterCanvas gets the bars of the three
// levels on black, kImageMeterMirror becomes its mirror image.
void DrawVuMeterPass(const int levels[3]);
// One pass into the window: reads the levels (VRELGetVU) and draws both monitors.
void VuMeterPassIntoWindow();
// The thread's body: passes, each reading the levels (VRELGetVU) and drawing
// both monitors into the launcher window, until VuMeterStopRequest is set.
void VuMeterThread();

// Starts the thread; does nothing while it already runs.
void StartVuMeter();
// Asks the thread to stop and waits for it; when it returns, no level is read
// and nothing is drawn any more. Does nothing when no thread runs.
void StopVuMeter();
