#include "launcher/vu_meter.h"

#include <cmath>

#include "assets/object_numbers.h"
#include "music/binding.h"
#include "pixels/drawing_helpers.h"
#include "pixels/images.h"
#include "platform/launcher_window.h"

namespace {

constexpr int kMeterWidth = 136;
constexpr int kMeterHeight = 112;
constexpr int kChannels = 3;
constexpr int kBarLeft[kChannels] = {4, 48, 92};
constexpr int kStripWidth = 4;
constexpr int kBarWidth = 40;
// Where the monitors' screens are in the launcher window.
constexpr int kLeftMonitorX = 64, kRightMonitorX = 576, kMonitorY = 257;

}  // namespace

int VuBarHeight(const VuMeter& meter, int level) {
  const double rows = std::nearbyint(static_cast<double>(level) * meter.LevelScale);
  if (!(rows > 0)) return 0;
  return rows >= kMeterHeight ? kMeterHeight : static_cast<int>(rows);
}

void DrawVuMeterPass(const VuMeter& meter, const int levels[3]) {
  const Canvas canvas = ImageCanvas(kImageMeterCanvas);
  FillRect(canvas, 0, 0, kMeterWidth, kMeterHeight, kBlack);
  for (int channel = 0; channel < kChannels; ++channel) {
    const int h = VuBarHeight(meter, levels[channel]);
    if (h == 0) continue;
    // The bar shows the ramp's own bottom h rows, so a row's colour depends on
    // its height above the base, not on the level.
    CopyImageRect(kImageMeterStrip, kImageMeterGradient, 0, kMeterHeight - h, kStripWidth, h);
    StretchSmooth(canvas, kBarLeft[channel], kMeterHeight - h, kBarWidth, h,
                  ImageCanvas(kImageMeterStrip));
  }
  CopyImageRect(kImageMeterMirror, kImageMeterCanvas, 0, 0, kMeterWidth, kMeterHeight);
  MirrorImageHorizontally(kImageMeterMirror);
}

void VuMeterPassIntoWindow(const VuMeter& meter) {
  int levels[kChannels];
  for (int channel = 0; channel < kChannels; ++channel) levels[channel] = VRELGetVU(channel);
  DrawVuMeterPass(meter, levels);
  const PlacedPicture monitors[] = {
      {ImageCanvas(kImageMeterCanvas), kLeftMonitorX, kMonitorY},
      {ImageCanvas(kImageMeterMirror), kRightMonitorX, kMonitorY},
  };
  DrawIntoLauncherWindow(monitors, 2);
}

void VuMeterThread(const VuMeter& meter) {
  // Faithful: a busy loop. The passes follow each other without a wait; the
  // stop request is read once a pass, so a pass under way is always finished.
  while (!meter.VuMeterStopRequest.load()) VuMeterPassIntoWindow(meter);
}
