#pragma once
#include <string>
#include <vector>

#include "platform/display.h"

// Choosing the full-screen mode, and the question asked when the display lacks it.

// Index of the first mode of exactly width x height, bitsPerPixel and refreshHz; -1 when none.
int FindScreenMode(const std::vector<ScreenMode>& modes, int width, int height, int bitsPerPixel,
                   int refreshHz);

inline constexpr char16_t kSorryTitle[] = u"Sorry";
// "Your screen does not support 640 x 480 x 32bit x 60hz mode", then the
// question on a second line.
std::u16string SorryText(int width, int height);
