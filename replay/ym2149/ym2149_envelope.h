// The envelope generator, used by ym2149.cpp.
#pragma once

#include <cstdint>

#include "ym2149.h"

namespace sndh {

// Starts the shape in R13 from its first step (what every write to R13 does).
void YmEnvelopeRestart(Ym2149& ym);

// One tick of clock / 8: the step advances every EP ticks (EP 0 acts as 1).
void YmEnvelopeTick(Ym2149& ym);

// Advances the shape by `steps` steps at once, as that many counter time-outs would.
void YmEnvelopeAdvance(Ym2149& ym, uint64_t steps);

}  // namespace sndh
