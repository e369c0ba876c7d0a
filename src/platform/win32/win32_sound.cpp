// The sound layer (silent until the DirectSound layer is built).
#include "platform/sound.h"

bool StartSoundSystem() { return false; }
bool LoadSoundFromWav(int, const std::uint8_t*, std::size_t) { return false; }
void StartSound(int) {}
void ReleaseSoundSystem() {}
