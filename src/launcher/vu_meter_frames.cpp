// The level meters in the browser, which gives the program one thread: a pass
// runs once per animation frame while the launcher waits for events, and never
// while the program itself runs, so stopping needs no waiting.
#include "launcher/vu_meter.h"
#include "platform/web/web_between_frames.h"

namespace {
void Pass(const void* meter) { VuMeterPassIntoWindow(*static_cast<const VuMeter*>(meter)); }
}  // namespace

void StartVuMeter(VuMeter& meter) {
  meter.VuMeterStopRequest.store(false);
  SetBetweenFramesTask(Pass, &meter);
}

void StopVuMeter(VuMeter& meter) {
  meter.VuMeterStopRequest.store(true);
  SetBetweenFramesTask(nullptr, nullptr);
}
