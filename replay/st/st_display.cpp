/*
 * Decides display enable for a frame cycle, and finds its next change, by placing the cycle within
 * the visible lines and then within its line's on/off columns.
 */
#include "st_display.h"

#include <cmath>

namespace sndh {

namespace {

double FirstVisible() { return kStFirstVisibleLine * kStLineCycles; }
double EndVisible() { return (kStFirstVisibleLine + kStVisibleLines) * kStLineCycles; }

}  // namespace

bool StDisplayEnable(double t) {
  if (t < FirstVisible() || t >= EndVisible()) return false;
  double in_line = std::fmod(t, kStLineCycles);
  return in_line >= kStDisplayOn && in_line < kStDisplayOff;
}

double StDisplayNextEdge(double t) {
  if (t < FirstVisible()) return FirstVisible() + kStDisplayOn;
  if (t >= EndVisible()) return 1e300;  // nothing more this frame
  double line_start = std::floor(t / kStLineCycles) * kStLineCycles;
  double in_line = t - line_start;
  if (in_line < kStDisplayOn) return line_start + kStDisplayOn;
  if (in_line < kStDisplayOff) return line_start + kStDisplayOff;
  double next = line_start + kStLineCycles + kStDisplayOn;
  return next < EndVisible() ? next : 1e300;
}

}  // namespace sndh
