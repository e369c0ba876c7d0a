// Band-limited rendering of a stepped stereo signal (the STE's DMA sound, whose DAC holds
// each sample until the next): every change of level, at its exact CPU cycle, adds a
// precomputed band-limited step (an integrated Kaiser-windowed sinc, cut off at 0.45 of
// the output rate) to the output frames. The output lags the input by kSteStepDelay
// frames, the half-width of the step, so a step never reaches back into frames already
// handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sndh {

inline constexpr int kSteStepDelay = 16;

struct SteSteps {
  double cpu_hz = 8010613.0;
  uint32_t sample_rate = 44100;
  uint64_t done = 0;          // frames finished so far (absolute frame index)
  std::vector<float> deltas;  // interleaved L/R differences for frames `done` onwards
  double level[2] = {0, 0};   // running sums: the output level at frame `done`
  float target[2] = {0, 0};   // the input's level after its last step
};

void SteStepsInit(SteSteps& s, double cpu_hz, uint32_t sample_rate);

// The input takes levels `left` and `right` from CPU cycle `cycle` on. Cycles must not
// go back to before the frames already finished.
void SteStepsSet(SteSteps& s, uint64_t cycle, float left, float right);

// Finishes every frame that no later step can change, up to the one holding `cycle`,
// appending them (interleaved L/R) to `out`.
void SteStepsFinish(SteSteps& s, uint64_t cycle, std::vector<float>& out);

}  // namespace sndh
