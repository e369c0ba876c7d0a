#pragma once
#include <cstddef>
#include <cstdint>

// Numbered sounds loaded from WAV bytes in memory. A start plays a sound once
// from its first sample; starting a sound that still plays restarts it;
// different sounds mix. Without a sound device every call is silent and harmless.

bool StartSoundSystem();
bool LoadSoundFromWav(int number, const std::uint8_t* data, std::size_t size);
void StartSound(int number);
void ReleaseSoundSystem();
