// The level meters' own thread, where the system offers threads.
#include <system_error>
#include <thread>

#include "launcher/vu_meter.h"

namespace {
std::thread g_thread;
}  // namespace

void StartVuMeter() {
  if (g_thread.joinable()) return;
  VuMeterStopRequest.store(false);
  try {
    g_thread = std::thread(VuMeterThread);
  } catch (const std::system_error&) {
    // No thread to be had: the launcher goes on with still monitors.
  }
}

void StopVuMeter() {
  if (!g_thread.joinable()) return;
  VuMeterStopRequest.store(true);
  g_thread.join();
}
