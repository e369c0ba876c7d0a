#pragma once

#include "effects/effect_state.h"
#include "launcher/launcher_setup.h"
#include "platform/program.h"

// The program's run (RunProgram, platform/program.h), in its fixed order:
// start-up, launcher, phase change, opening, frame loop, end.

// What one run keeps: the values that pass from one phase to the next and the
// state of the launcher and of the effects. RunProgram makes one; a test can
// hand its own to RunProgramWith and look at it when the run has ended.
struct ProgramState {
  int DisplayChoice = 0;  // 0 = full screen (F1), 1 = window (F2)
  int LauncherTrack = 0;  // the launcher music's track, 1 to 6
  int ScreenYOffset = 0;  // 0 for the window, 40 for the full screen
  LauncherState launcher;
  EffectState effects;
};

// The run over the caller's state; ends the process and never returns.
[[noreturn]] void RunProgramWith(ProgramState& state);

// Releases everything the run holds, in a fixed order, and ends the process
// with exit code 0.
[[noreturn]] void EndProgram();

// GetAsyncKeyState(VK_ESCAPE), unchanged.
int EscapePressed();
