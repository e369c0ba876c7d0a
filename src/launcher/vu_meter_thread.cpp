// The level meters' own thread, where the system offers threads.
#include <functional>
#include <system_error>
#include <thread>

#include "launcher/vu_meter.h"

void StartVuMeter(VuMeter& meter) {
  if (meter.thread.joinable()) return;
  meter.VuMeterStopRequest.store(false);
  try {
    meter.thread = std::thread(VuMeterThread, std::cref(meter));
  } catch (const std::system_error&) {
    // No thread to be had: the launcher goes on with still monitors.
  }
}

void StopVuMeter(VuMeter& meter) {
  if (!meter.thread.joinable()) return;
  meter.VuMeterStopRequest.store(true);
  meter.thread.join();
}
