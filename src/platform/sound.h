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

// Where the program plays the music itself (systems without the replay
// library's own output): a renderer of `count` stereo frames (left, right
// interleaved, -1.0 .. 1.0) at kMusicSampleRate, mixed under the sounds and
// called on the sound output's own thread. Null ends the music; when this
// returns, the renderer is no longer running and is not called again.
constexpr int kMusicSampleRate = 48000;
using MusicRenderer = void (*)(float* frames, int count);
void SetMusicRenderer(MusicRenderer renderer);
// Frames the renderer has handed the output that the listener has not heard yet:
// the music heard trails the music rendered by that much.
std::uint64_t MusicFramesQueued();
