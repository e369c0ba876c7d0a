#pragma once

#include "launcher/credit_lines.h"
#include "launcher/vu_meter.h"

// What the launcher keeps while it runs: the title font's measures and the level meters.
struct LauncherState {
  TitleFont titleFont;
  VuMeter meter;
};

// Prepares everything the launcher shows before its window opens: the level
// meters' scale, canvas and colour ramp, the title font, the launcher picture
// and the credit lines lettered onto its label.
void SetUpLauncher(LauncherState& launcher);
