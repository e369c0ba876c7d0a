/*
 * The back half is drawn inside UpdateTubeStrip, and each later step draws over the ones before
 * it.
 */
#include "effects/effects_frame.h"

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "pixels/screen.h"

void DrawEffectsFrame(EffectState& fx) {
  ClearScreen(kBlack);
  UpdateTubeStrip(fx);
  DrawBigLetterScroller(fx);
  DrawTubeFrontHalf(fx);
  DrawScrollines(fx);
  AdvanceBarAngles(fx);
}
