#pragma once

// The program's run, in its fixed order: start-up, launcher, phase change,
// opening, frame loop, end. Never returns.
[[noreturn]] void RunProgram();

// Releases what the platform layers hold and ends the process with exit code 0.
[[noreturn]] void EndProgram();

// GetAsyncKeyState(VK_ESCAPE), unchanged.
int EscapePressed();

// 0 = full screen (F1), 1 = window (F2).
extern int DisplayChoice;
extern int LauncherTrack;
