#pragma once

void SetUpEffects();
void AdvanceBarAngles();
void UpdateTubeStrip();
void DrawTubeBackHalf();
void DrawTubeFrontHalf();
int FlipSpriteVertically(int sprite);
void DrawBigLetterScroller();
// Drops the enlarged letters the scroller keeps (the big font is loaded anew).
void ForgetEnlargedLetters();
void DrawScrollines();
