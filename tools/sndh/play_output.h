// Where sndh play sends its sound: the system's default device, 16-bit stereo at
// kPlayRate, written a block at a time. ALSA on Linux (play_output_alsa.cpp),
// DirectSound on Windows (play_output_dsound.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sndh {

inline constexpr uint32_t kPlayRate = 44100;

struct PlayOutput;

// Opens the default device; null when it cannot, with the reason in `error`.
PlayOutput* PlayOutputOpen(std::string* error);

// Queues `frames` stereo frames (left, right), waiting while the device holds enough.
// False when the device takes no more.
bool PlayOutputWrite(PlayOutput* output, const int16_t* samples, size_t frames);

// Frames written but not heard yet.
uint64_t PlayOutputDelay(PlayOutput* output);

// Forgets what is queued, so that what is written next is heard soon (a seek).
void PlayOutputDrop(PlayOutput* output);

// Closes the device; with `drain` what is queued is heard out first.
void PlayOutputClose(PlayOutput* output, bool drain);

}  // namespace sndh
