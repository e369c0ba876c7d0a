#pragma once

// Adds the numbered sounds that are playing (platform/sound.h) into a block of
// stereo frames at the output's rate, and moves them on by that block.
void MixSounds(float* stereo, int frames, int outputRate);
