#include "effects/effects_frame.h"

#include "effects/effects.h"
#include "pixels/screen.h"

void DrawEffectsFrame() {
  ClearScreen(kBlack);
  UpdateTubeStrip();
  DrawBigLetterScroller();
  DrawTubeFrontHalf();
  DrawScrollines();
  AdvanceBarAngles();
}
