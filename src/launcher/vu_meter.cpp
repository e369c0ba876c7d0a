#include "launcher/vu_meter.h"

float LevelScale = 0;

void StartVuMeter() {}
void StopVuMeter() {}
