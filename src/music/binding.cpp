#include "music/binding.h"

int VRELPlay(const void*, std::int32_t, std::int32_t) { return 0; }
int VRELSetVolume(std::int32_t) { return 0; }
int VRELStop() { return 0; }
std::int32_t VRELGetVU(std::int32_t) { return 0; }
