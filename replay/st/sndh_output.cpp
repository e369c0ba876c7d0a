#include "sndh_output.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sndh {

namespace {

// The gain a frame's peak needs to stay at the ceiling.
float Need(float left, float right) {
  const float peak = std::max(std::fabs(left), std::fabs(right));
  return peak > kSndhCeiling ? kSndhCeiling / peak : 1.0f;
}

// Index i + 1 or i - 1 of a ring of n entries, without a division.
int Next(int i, int n) { return i + 1 == n ? 0 : i + 1; }
int Back(int i, int n) { return i == 0 ? n - 1 : i - 1; }

// Takes frame `at` in and gives frame at - look_ahead + 1 out, scaled.
// The gain for frame p is the mean of the running minima (over look_ahead frames) of
// the needs at frames p .. p + look_ahead - 1; each of those minima covers frame p, so
// the mean is at most p's own need: the peak lands at or below the ceiling, and the
// gain reaches it along a ramp instead of a step. It recovers at the release rate.
void Limit(SndhOutput& s, float& left, float& right) {
  const int n = s.look_ahead;
  const uint64_t at = s.frames_in++;
  const int slot = s.slot;  // at % n
  s.slot = Next(slot, n);
  const float need = Need(left, right);

  if (need == 1.0f && s.gain == 1.0f && s.minimum_sum == double(n)) {
    // Nothing held back and nothing to hold back (the minima, each at most 1, sum to n
    // only when all are 1): the steps below would leave this frame alone in the queue,
    // every sum and gain as it is, and pass the frames through unscaled.
    s.queue[s.queue_head] = at;
    s.queue_slot[s.queue_head] = slot;
    s.queue_size = 1;
    s.need[slot] = need;
    s.frames[slot][0] = left;
    s.frames[slot][1] = right;
    left = s.frames[s.slot][0];
    right = s.frames[s.slot][1];
    return;
  }

  // Running minimum of the needs of frames at - n + 1 .. at: a queue of slots whose
  // needs rise, with their frame numbers.
  int tail = s.queue_head + s.queue_size;  // one past the newest entry
  if (tail >= n) tail -= n;
  while (s.queue_size > 0 && s.need[s.queue_slot[Back(tail, n)]] >= need) {
    tail = Back(tail, n);
    --s.queue_size;
  }
  if (s.queue_size > 0 && s.queue[s.queue_head] + uint64_t(n) <= at) {
    s.queue_head = Next(s.queue_head, n);
    --s.queue_size;
  }
  s.need[slot] = need;
  s.queue[tail] = at;
  s.queue_slot[tail] = slot;
  ++s.queue_size;
  const float minimum = s.need[s.queue_slot[s.queue_head]];

  s.minimum_sum += double(minimum) - double(s.minimum[slot]);
  s.minimum[slot] = minimum;
  const float target = std::min(1.0f, float(s.minimum_sum / n));
  s.gain = target < s.gain ? target : s.gain + (target - s.gain) * s.release_coef;

  s.frames[slot][0] = left;
  s.frames[slot][1] = right;
  const int oldest = s.slot;  // frame at - n + 1
  left = s.frames[oldest][0] * s.gain;
  right = s.frames[oldest][1] * s.gain;
}

}  // namespace

void SndhOutputInit(SndhOutput& s, uint32_t sample_rate) {
  s = SndhOutput{};
  const double rate = sample_rate ? sample_rate : 44100;
  s.dc_coef = float(std::exp(-2 * std::numbers::pi * kSndhDcCutoffHz / rate));
  s.release_coef = float(1 - std::exp(-1 / (kSndhReleaseSeconds * rate)));
  s.look_ahead = std::clamp(int(std::lround(kSndhLookAheadSeconds * rate)), 1, kSndhLookAheadMax);
  // Before any frame, the minima stand at 1 (no reduction) for the running mean.
  for (int i = 0; i < s.look_ahead; ++i) s.minimum[i] = 1;
  s.minimum_sum = s.look_ahead;
}

void SndhOutputProcess(SndhOutput& s, const float* chip, const float* extra, float* stereo,
                       size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // A one-pole high-pass removes the chip's DC part.
    const float x = chip[i];
    const float y = x - s.dc_in[0] + s.dc_coef * s.dc_out[0];
    s.dc_in[0] = s.dc_in[1] = x;  // both sides, for a later switch to stereo input
    s.dc_out[0] = s.dc_out[1] = y;
    float left = y * kSndhGain, right = left;  // the YM2149 is mono
    if (extra) {
      left += extra[2 * i];
      right += extra[2 * i + 1];
    }
    Limit(s, left, right);
    stereo[2 * i] = left;
    stereo[2 * i + 1] = right;
  }
}

void SndhOutputDelayVoices(SndhOutput& s, float* voices, size_t count) {
  // Written into one slot and read from the next: look_ahead - 1 frames ago.
  for (size_t i = 0; i < count; ++i) {
    std::copy_n(voices + 3 * i, 3, s.voices[s.voice_slot]);
    s.voice_slot = Next(s.voice_slot, s.look_ahead);
    std::copy_n(s.voices[s.voice_slot], 3, voices + 3 * i);
  }
}

void SndhOutputProcessStereo(SndhOutput& s, const float* in, float* stereo, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    float side[2];
    for (int ch = 0; ch < 2; ++ch) {
      const float x = in[2 * i + ch];
      const float y = x - s.dc_in[ch] + s.dc_coef * s.dc_out[ch];
      s.dc_in[ch] = x;
      s.dc_out[ch] = y;
      side[ch] = y * kSndhGain;
    }
    Limit(s, side[0], side[1]);
    stereo[2 * i] = side[0];
    stereo[2 * i + 1] = side[1];
  }
}

}  // namespace sndh
