#pragma once
#include <vector>

#include "pixels/wav.h"

// A WAV's samples as interleaved float stereo (left, right; -1.0 .. 1.0) at the
// file's own rate: 8-bit unsigned and 16-bit signed PCM, mono on both sides.
std::vector<float> WavToStereoFrames(const WavSound& wav);
