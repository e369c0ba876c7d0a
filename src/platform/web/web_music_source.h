#pragma once
#include <cstddef>
#include <cstdint>

// The piece of music that the page's sound output plays: started, rendered ahead
// in small blocks as the output asks, and its channel levels as heard now. One
// small adapter over the replay session (web_music_source.cpp).

// Starts `track` of a (packed) SNDH file at the output's rate; false when it
// cannot play (then it renders silence).
bool MusicStart(const std::uint8_t* data, std::size_t size, int track, int sampleRate);
// Writes `frames` stereo frames (left, right interleaved).
void MusicRender(float* stereo, int frames);
void MusicSetVolume(int percent);
// The level 0..15 of channel 0..2 at music frame `heardFrame` (counted from the
// music's first rendered frame); the nearest known level when not rendered yet.
int MusicLevel(int channel, double heardFrame);
void MusicStop();
