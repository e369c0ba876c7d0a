/*
 * Finds a display mode by an exact match on size, depth and refresh, and builds the Sorry
 * question's text.
 */
#include "present/screen_modes.h"

#include <string>

int FindScreenMode(const std::vector<ScreenMode>& modes, int width, int height, int bitsPerPixel,
                   int refreshHz) {
  // The first exact match wins, so duplicate modes give the lowest index.
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const ScreenMode& m = modes[i];
    if (m.width == width && m.height == height && m.bitsPerPixel == bitsPerPixel &&
        m.refreshHz == refreshHz)
      return static_cast<int>(i);
  }
  return -1;
}

namespace {
std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  // to_string yields only ASCII digits and a minus sign, so each byte widens to the same UTF-16
  // character.
  return std::u16string(digits.begin(), digits.end());
}
}  // namespace

std::u16string SorryText(int width, int height) {
  return u"Your screen does not support " + Decimal(width) + u" x " + Decimal(height) +
         u" x 32bit x 60hz mode\r\nDo you still want To Continue?";
}
