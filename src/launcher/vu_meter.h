#pragma once
#include <atomic>
#include <thread>

// The level meters on the launcher's two monitors: a thread draws three bars
// for the sound channels' levels onto the left monitor and its mirror image
// onto the right one, pass after pass, until it is asked to stop.

struct VuMeter {
  float LevelScale = 0;  // rows of bar per unit of level; set by SetUpLauncher
  // Set by the main thread to end the passes; read once a pass by the meter thread.
  std::atomic<bool> VuMeterStopRequest{false};
  std::thread thread;  // the passes' own thread, where the system offers threads
};

// The rows a channel's bar covers: level x LevelScale, rounded, held to 0..112.
int VuBarHeight(const VuMeter& meter, int level);
// One pass of drawing, without the window: kImageMeterCanvas gets the bars of the three
// levels on black, kImageMeterMirror becomes its mirror image.
void DrawVuMeterPass(const VuMeter& meter, const int levels[3]);
// One pass into the window: reads the levels (VRELGetVU) and draws both monitors.
void VuMeterPassIntoWindow(const VuMeter& meter);
// The thread's body: passes, each reading the levels (VRELGetVU) and drawing
// both monitors into the launcher window, until VuMeterStopRequest is set.
void VuMeterThread(const VuMeter& meter);

// Starts the passes; does nothing while they already run.
void StartVuMeter(VuMeter& meter);
// Asks the passes to stop and waits for them; when it returns, no level is read
// and nothing is drawn any more. Does nothing when none run.
void StopVuMeter(VuMeter& meter);
