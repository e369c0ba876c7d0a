// The output stage between the machine's sound and the listener: the machine's analog
// output circuit (st_audio_circuit.h), or for the chip's raw mix only its DC part
// removed, a fixed gain, room for further stereo sources, and a look-ahead limiter
// that keeps every sample below full scale without a hard clamp.
//
// The chip's mixed output is 0 .. 1; with its DC part gone, a full-level square of all
// three channels in phase swings about +-0.5 (plus the small ripple of band limiting),
// so at kSndhGain it stays near +-0.6. Only a jump out of silence to full level (the DC
// filter has not caught up yet) or extra sources piling up reach beyond kSndhCeiling;
// the limiter then lowers the gain smoothly ahead of the peak and lets it recover.
#pragma once

#include <cstddef>
#include <cstdint>

#include "st_audio_circuit.h"

namespace sndh {

inline constexpr float kSndhGain = 1.06f;       // 3 dB below the stage's old 1.5 times
inline constexpr float kSndhCeiling = 0.98f;    // the limiter's ceiling; 1.0 is full scale
inline constexpr double kSndhDcCutoffHz = 3.5;  // the DC filter's corner
inline constexpr double kSndhLookAheadSeconds = 0.001;
inline constexpr double kSndhReleaseSeconds = 0.08;
inline constexpr int kSndhLookAheadMax = 256;  // frames; 1 ms at up to 256 kHz

// One first-order section of the circuit (an RC high- or low-pass through the bilinear
// transform, tuned at its corner): y = b0 x + b1 x' - a1 y', per side.
struct SndhSection {
  float b0 = 1, b1 = 0, a1 = 0;
  float x1[2] = {0, 0}, y1[2] = {0, 0};
};

struct SndhOutput {
  SndhSection sections[3];
  int section_count = 0;  // 0: the raw mix through the DC filter below
  float dc_coef = 0.9995f;
  float dc_in[2] = {0, 0}, dc_out[2] = {0, 0};  // per side
  float release_coef = 0.0003f;
  int look_ahead = 1;  // frames the limiter sees ahead; the stage's latency is this - 1

  // The limiter: frames waiting, the gains their peaks need, a running minimum of
  // those (a queue of frames whose needs rise, with their slots) and the running sum of
  // the minima. Frame f sits in slot f % look_ahead; `slot` is the next frame's.
  float frames[kSndhLookAheadMax][2] = {};
  float need[kSndhLookAheadMax] = {};
  float minimum[kSndhLookAheadMax] = {};
  uint64_t queue[kSndhLookAheadMax] = {};
  int queue_slot[kSndhLookAheadMax] = {};
  int queue_head = 0, queue_size = 0;
  int slot = 0;
  double minimum_sum = 0;
  uint64_t frames_in = 0;
  float gain = 1;
};

// `circuit` kNone keeps the chip's raw mix (its DC part removed).
void SndhOutputInit(SndhOutput& stage, uint32_t sample_rate,
                    StAudioCircuit circuit = StAudioCircuit::kNone);

// Turns `count` mono samples of the chip into `count` stereo frames (left, right
// interleaved), all within -kSndhCeiling .. kSndhCeiling. `extra`, when not null, is
// another source's `count` stereo frames (the STE's DMA sound), already at output
// scale, mixed in before the limiter.
void SndhOutputProcess(SndhOutput& stage, const float* chip, const float* extra, float* stereo,
                       size_t count);

// The same for a stereo source (left, right interleaved, each 0 .. 1 with its DC part
// still in): the chip's output once the STE's sound and LMC1992 have joined it. The
// circuit's sections act on both sides alike.
void SndhOutputProcessStereo(SndhOutput& stage, const float* in, float* stereo, size_t count);

}  // namespace sndh
