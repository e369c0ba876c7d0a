#pragma once

struct EffectState;

// One frame of the demo screen's drawing, as the frame loop runs it: clear to
// black, tube strip and back half, big letters, front half, scrollines, then
// the bar angles advance. Event handling and the flip are the caller's.
void DrawEffectsFrame(EffectState& fx);
