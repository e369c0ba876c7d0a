// The STE's sound path beside the YM2149: the DMA sound rendered band-limited at the
// output rate, and the LMC1992 that mixes it with the YM, sets the volumes and shapes
// the tone. An ST tune never touches it and its output stays exactly as it was: the
// path joins the output only from the first access to a DMA or microwire register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ste_dma.h"
#include "ste_microwire.h"
#include "ste_steps.h"

namespace sndh {

// A DMA sample of +127 gives this output level (the YM's output stage gives +-1).
inline constexpr float kSteDmaFullScale = 0.5f;

struct SteBiquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct SteSound {
  SteDma dma;
  SteMicrowire microwire;
  SteSteps steps;
  bool used = false;
  bool muted = false;          // the DMA left out of the mix (a listener's choice)
  bool dma_played = false;     // the DMA has played a sample since the reset
  bool stereo_played = false;  // and a stereo frame (the output is no longer mono)
  std::vector<float> frames;   // interleaved DMA output, frames[0] is frame `first_frame`
  uint64_t first_frame = 0;
  uint32_t sample_rate = 44100;
  int tone_set[2] = {6, 6};  // bass and treble the filters were made for
  SteBiquad bass[2], treble[2];
};

void SteSoundReset(SteSound& ste, double cpu_hz, uint32_t sample_rate);

// The registers at $FF8900-$FF893F; `offset` is from $FF8900.
uint8_t SteSoundRead8(const SteSound& ste, uint32_t offset, double now);
uint16_t SteSoundRead16(const SteSound& ste, uint32_t offset, double now);
void SteSoundWrite8(SteSound& ste, uint32_t offset, uint8_t value, double now);
void SteSoundWrite16(SteSound& ste, uint32_t offset, uint16_t value, double now);

// Plays the DMA up to `now` (see SteDmaAdvance); returns the frames that ended.
int SteSoundAdvance(SteSound& ste, const uint8_t* ram, size_t ram_size, double now);

// Renders the DMA's output frames up to the one holding CPU cycle `cycle`.
void SteSoundFinish(SteSound& ste, uint64_t cycle);

// Mixes into `out` (`channels` 1: mono, 2: interleaved stereo) the STE path for output
// frames first_frame .. first_frame + count: the YM already in `out` at the LMC1992's
// mix level plus the DMA (unless muted), then tone and volumes. Frames before `first_frame` are
// dropped. Leaves `out` untouched while the STE path is unused.
void SteSoundMix(SteSound& ste, uint64_t first_frame, float* out, size_t count, int channels);

}  // namespace sndh
