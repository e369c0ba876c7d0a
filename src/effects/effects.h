#pragma once

void SetUpEffects();
void AdvanceBarAngles();
void UpdateTubeStrip();
void DrawTubeBackHalf();
void DrawTubeFrontHalf();
int FlipSpriteVertically(int sprite);
void DrawBigLetterScroller();
void DrawScrollines();
