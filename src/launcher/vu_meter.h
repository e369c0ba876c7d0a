#pragma once

extern float LevelScale;  // 0x41022222

void StartVuMeter();
void StopVuMeter();
