// The chip's mixed output as the band-limited synthesis sees it, used by ym2149.cpp.
#pragma once

#include "ym2149.h"

namespace sndh {

// Tells the synthesis the chip's output at its current tick, after a tick or a write
// that may have changed it.
void YmOutputChanged(Ym2149& ym);

}  // namespace sndh
