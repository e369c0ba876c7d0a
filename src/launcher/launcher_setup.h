#pragma once

// Prepares everything the launcher shows before its window opens: the level
// meters' scale, canvas and colour ramp, the title font, the launcher picture
// and the credit lines lettered onto its label.
void SetUpLauncher();
