// The level meters in the browser, which gives the program one thread: a pass
// runs once per animation frame while the launcher waits for events, and never
// while the program itself runs, so stopping needs no waiting.
#include "launcher/vu_meter.h"
#include "platform/web/web_between_frames.h"

void StartVuMeter() {
  VuMeterStopRequest.store(false);
  SetBetweenFramesTask(VuMeterPassIntoWindow);
}

void StopVuMeter() {
  VuMeterStopRequest.store(true);
  SetBetweenFramesTask(nullptr);
}
