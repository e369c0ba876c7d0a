#pragma once
#include <cstddef>
#include <cstdint>

// The only way the program reaches the replay library: a fresh mapping of the
// library for every piece of music. Every failure turns into silence and level 0.
int VRELPlay(const void* musAddr, std::int32_t length, std::int32_t track);
int VRELSetVolume(std::int32_t volume);
int VRELStop();
std::int32_t VRELGetVU(std::int32_t channel);

// The library image that VRELPlay maps: the one carried in the program, or,
// when a test hands one here, that image of `size` bytes instead (null goes back).
void UseReplayLibraryImage(const void* image, std::size_t size);
