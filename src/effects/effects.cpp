/*
 * Definitions that take no effect state: none of them draws or changes anything, and
 * FlipSpriteVertically gives 0.
 */
#include "effects/effects.h"

void SetUpEffects() {}
void AdvanceBarAngles() {}
void UpdateTubeStrip() { DrawTubeBackHalf(); }
void DrawTubeBackHalf() {}
void DrawTubeFrontHalf() {}
int FlipSpriteVertically(int) { return 0; }
void DrawBigLetterScroller() {}
void DrawScrollines() {}
