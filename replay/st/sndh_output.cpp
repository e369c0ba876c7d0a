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

SndhSection Section(double corner_hz, double rate, bool high_pass) {
  const double k = std::tan(std::numbers::pi * corner_hz / rate);
  SndhSection section;
  section.a1 = float((k - 1) / (k + 1));
  section.b0 = float(high_pass ? 1 / (1 + k) : k / (1 + k));
  section.b1 = high_pass ? -section.b0 : section.b0;
  return section;
}

// `count` samples of one side (every `stride`-th of `in`) through the circuit, or
// through the DC filter alone, into `out`. The state sits in locals over the block, apart
// from the limiter's stores.
void FilterBlock(SndhOutput& s, int side, const float* in, size_t stride, float* out,
                 size_t count) {
  if (s.section_count == 0) {
    float x1 = s.dc_in[side], y1 = s.dc_out[side];
    const float coef = s.dc_coef;
    for (size_t i = 0; i < count; ++i) {
      const float x = in[i * stride];
      y1 = x - x1 + coef * y1;
      x1 = x;
      out[i] = y1;
    }
    s.dc_in[side] = x1;
    s.dc_out[side] = y1;
    return;
  }
  // The sections in one loop, so that their recursions overlap; a missing section is
  // the identity (b0 1, b1 0, a1 0), which passes every sample unchanged.
  float b0[3], b1[3], a1[3], x1[3], y1[3];
  for (int k = 0; k < 3; ++k) {
    const SndhSection& f = k < s.section_count ? s.sections[k] : SndhSection{};
    b0[k] = f.b0;
    b1[k] = f.b1;
    a1[k] = f.a1;
    x1[k] = f.x1[side];
    y1[k] = f.y1[side];
  }
  for (size_t i = 0; i < count; ++i) {
    float x = in[i * stride];
    for (int k = 0; k < 3; ++k) {
      const float y = b0[k] * x + b1[k] * x1[k] - a1[k] * y1[k];
      x1[k] = x;
      y1[k] = y;
      x = y;
    }
    out[i] = x;
  }
  for (int k = 0; k < s.section_count; ++k) {
    s.sections[k].x1[side] = x1[k];
    s.sections[k].y1[side] = y1[k];
  }
}

constexpr size_t kBlock = 256;

// Side 0's filter state onto side 1: the mono path runs side 0 alone, and a later switch
// to stereo input goes on from where it stood.
void MirrorSides(SndhOutput& s) {
  s.dc_in[1] = s.dc_in[0];
  s.dc_out[1] = s.dc_out[0];
  for (int i = 0; i < s.section_count; ++i) {
    s.sections[i].x1[1] = s.sections[i].x1[0];
    s.sections[i].y1[1] = s.sections[i].y1[0];
  }
}

}  // namespace

void SndhOutputInit(SndhOutput& s, uint32_t sample_rate, StAudioCircuit circuit) {
  s = SndhOutput{};
  const double rate = sample_rate ? sample_rate : 44100;
  s.dc_coef = float(std::exp(-2 * std::numbers::pi * kSndhDcCutoffHz / rate));
  const StAudioCorners corners = StAudioCornersOf(circuit);
  for (double hz : corners.high_pass_hz)
    if (hz > 0) s.sections[s.section_count++] = Section(hz, rate, true);
  // A corner at or past the output's Nyquist frequency leaves the band as it is.
  if (corners.low_pass_hz > 0 && corners.low_pass_hz < 0.45 * rate)
    s.sections[s.section_count++] = Section(corners.low_pass_hz, rate, false);
  s.release_coef = float(1 - std::exp(-1 / (kSndhReleaseSeconds * rate)));
  s.look_ahead = std::clamp(int(std::lround(kSndhLookAheadSeconds * rate)), 1, kSndhLookAheadMax);
  // Before any frame, the minima stand at 1 (no reduction) for the running mean.
  for (int i = 0; i < s.look_ahead; ++i) s.minimum[i] = 1;
  s.minimum_sum = s.look_ahead;
}

void SndhOutputProcess(SndhOutput& s, const float* chip, const float* extra, float* stereo,
                       size_t count) {
  float filtered[kBlock];
  for (size_t at = 0; at < count; at += kBlock) {
    const size_t n = std::min(kBlock, count - at);
    FilterBlock(s, 0, chip + at, 1, filtered, n);
    for (size_t i = 0; i < n; ++i) {
      float left = filtered[i] * kSndhGain, right = left;  // the YM2149 is mono
      if (extra) {
        left += extra[2 * (at + i)];
        right += extra[2 * (at + i) + 1];
      }
      Limit(s, left, right);
      stereo[2 * (at + i)] = left;
      stereo[2 * (at + i) + 1] = right;
    }
  }
  MirrorSides(s);
}

void SndhOutputProcessStereo(SndhOutput& s, const float* in, float* stereo, size_t count) {
  float filtered[2][kBlock];
  for (size_t at = 0; at < count; at += kBlock) {
    const size_t n = std::min(kBlock, count - at);
    for (int ch = 0; ch < 2; ++ch) FilterBlock(s, ch, in + 2 * at + ch, 2, filtered[ch], n);
    for (size_t i = 0; i < n; ++i) {
      float left = filtered[0][i] * kSndhGain, right = filtered[1][i] * kSndhGain;
      Limit(s, left, right);
      stereo[2 * (at + i)] = left;
      stereo[2 * (at + i) + 1] = right;
    }
  }
}

}  // namespace sndh
