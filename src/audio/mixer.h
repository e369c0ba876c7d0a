#pragma once
#include <vector>

// The numbered sounds of platform/sound.h, mixed into the output: each sound is
// float stereo at a rate of its own and plays once from its first frame when
// started; starting a sound that still plays restarts it, and different sounds
// add up. The output's thread and the program's share it under the backend's lock.

inline constexpr int kMixerSounds = 256;

struct MixerSound {
  std::vector<float> frames;  // interleaved stereo
  int rate = 0;
  double position = 0;  // in frames of the sound's own rate
  bool playing = false;
};

struct Mixer {
  MixerSound sounds[kMixerSounds];
};

// Replaces sound `number` (stopped); false for a number outside the mixer.
bool MixerLoad(Mixer& mixer, int number, std::vector<float> frames, int rate);
void MixerStart(Mixer& mixer, int number);
void MixerClear(Mixer& mixer);

// Adds the playing sounds into `count` stereo frames at `outputRate` and moves them
// on by that much. A sound at another rate advances by the ratio of the rates, one
// frame of its own held for each output frame (no interpolation).
void MixerAdd(Mixer& mixer, float* stereo, int count, int outputRate);
