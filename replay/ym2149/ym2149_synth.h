// Band-limited steps. The chip's output only ever jumps from one level to another at a
// tick; a jump of `delta` at time t (in output samples, fraction included) adds delta
// times the per-sample rises of a band-limited step (the integral of a windowed sinc),
// centred kYmSynthLatency samples after t, into a ring of per-sample differences, and
// the output is their running sum. The impulse's
// cut-off is a fixed fraction of the output rate (flat to 0.37 of it, at least 90 dB
// down from its Nyquist frequency on), so one table serves every rate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sndh {

inline constexpr int kYmSynthTaps = 48;
// A jump's output crosses half way this many samples after the jump.
inline constexpr int kYmSynthLatency = kYmSynthTaps / 2 - 1;
inline constexpr int kYmSynthRing = 256;  // samples of differences kept; a power of two

struct YmSynth {
  float diff[kYmSynthRing] = {};  // output differences of samples not yet read
  double sum = 0;                 // the output of the last sample read
  float level = 0;                // the chip's output level now (after its last jump)
  uint64_t next_sample = 0;       // index of the next sample to read
};

// Adds a jump to `new_level` at sample `sample` plus `fraction` (0 <= fraction < 1).
// The ring reaches kYmSynthRing - kYmSynthTaps samples past the next unread one; a
// time outside that span moves to its nearer end.
void YmSynthJump(YmSynth& synth, uint64_t sample, double fraction, float new_level);

// Reads the next `count` samples (count <= kYmSynthRing - kYmSynthTaps); the caller has
// added every jump before the end of the last of them.
void YmSynthRead(YmSynth& synth, float* out, size_t count);

}  // namespace sndh
