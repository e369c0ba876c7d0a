#pragma once

#include "platform/program.h"

// The program's run (RunProgram, platform/program.h), in its fixed order:
// start-up, launcher, phase change, opening, frame loop, end.

// Releases everything the run holds, in a fixed order, and ends the process
// with exit code 0.
[[noreturn]] void EndProgram();

// GetAsyncKeyState(VK_ESCAPE), unchanged.
int EscapePressed();

// 0 = full screen (F1), 1 = window (F2).
extern int DisplayChoice;
extern int LauncherTrack;
