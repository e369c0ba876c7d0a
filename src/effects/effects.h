#pragma once

struct EffectState;

// The demo screen's effects, each a step over the state the caller owns.
// SetUpEffects fills it: sprites, work images, tables, texts and start values,
// with the picture drawn screenYOffset rows down the screen.
void SetUpEffects(EffectState& fx, int screenYOffset);
void AdvanceBarAngles(EffectState& fx);
void UpdateTubeStrip(EffectState& fx);
void DrawTubeBackHalf(EffectState& fx);
void DrawTubeFrontHalf(const EffectState& fx);
int FlipSpriteVertically(int sprite);
void DrawBigLetterScroller(EffectState& fx);
// Drops the enlarged letters the scroller keeps (the big font is loaded anew).
void ForgetEnlargedLetters(EffectState& fx);
void DrawScrollines(EffectState& fx);
