#include "platform/resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Weights are fixed point with this many fractional bits and sum to exactly one.
constexpr int kWeightBits = 14;
constexpr std::uint32_t kOne = 1u << kWeightBits;
// The horizontal pass keeps 6 fractional bits per channel for the vertical one.
constexpr int kMidShift = 8;                       // 14 -> 6 fractional bits
constexpr int kOutShift = kWeightBits + kWeightBits - kMidShift;  // 20

struct Taps {
  std::vector<int> first;   // first source index of each target index
  std::vector<int> count;   // number of source indices
  std::vector<int> start;   // where its weights begin in weights
  std::vector<std::uint16_t> weights;
};

// Builds the taps of target indices from .. from + length - 1 for an axis that
// maps srcLen source pixels onto dstLen target pixels.
void BuildTaps(int srcLen, int dstLen, int from, int length, Taps* taps) {
  taps->first.resize(length);
  taps->count.resize(length);
  taps->start.resize(length);
  taps->weights.clear();
  const std::int64_t s = srcLen;
  const std::int64_t d = dstLen;
  for (int n = 0; n < length; ++n) {
    const std::int64_t i = from + n;
    taps->start[n] = static_cast<int>(taps->weights.size());
    if (dstLen < srcLen) {
      // Area average: target pixel i covers [i*s, (i+1)*s) in units of 1/d source pixels.
      const std::int64_t lo = i * s, hi = (i + 1) * s;
      const std::int64_t k0 = lo / d, k1 = (hi + d - 1) / d;  // source pixels k0 .. k1-1
      // Rounding may leave the sum a little off one: the largest weight takes the difference.
      int sum = 0;
      std::size_t largest = taps->weights.size();
      int largestWeight = -1;
      for (std::int64_t k = k0; k < k1; ++k) {
        const std::int64_t overlap = std::min((k + 1) * d, hi) - std::max(k * d, lo);
        const int w = static_cast<int>((overlap * kOne + s / 2) / s);
        if (w > largestWeight) {
          largestWeight = w;
          largest = taps->weights.size();
        }
        taps->weights.push_back(static_cast<std::uint16_t>(w));
        sum += w;
      }
      taps->weights[largest] = static_cast<std::uint16_t>(largestWeight + static_cast<int>(kOne) - sum);
      taps->first[n] = static_cast<int>(k0);
      taps->count[n] = static_cast<int>(k1 - k0);
    } else {
      // Linear interpolation between source pixel centres: the centre of target
      // pixel i lies at u = (i + 0.5) * s / d - 0.5, here in units of 1/(2d).
      const std::int64_t u = (2 * i + 1) * s - d;
      std::int64_t k = u <= 0 ? 0 : u / (2 * d);
      std::uint32_t w1 = 0;
      if (u > 0 && k < s - 1)
        w1 = static_cast<std::uint32_t>(((u % (2 * d)) * kOne + d) / (2 * d));
      if (k >= s - 1) k = s - 1;
      if (w1 == kOne) {
        ++k;
        w1 = 0;
      }
      taps->first[n] = static_cast<int>(k);
      taps->count[n] = w1 == 0 ? 1 : 2;
      taps->weights.push_back(static_cast<std::uint16_t>(kOne - w1));
      if (w1 != 0) taps->weights.push_back(static_cast<std::uint16_t>(w1));
    }
  }
}

// Per-thread scratch: the level meters stretch on their own thread.
struct Scratch {
  Taps across, down;
  std::vector<std::uint16_t> middle;  // 4 channels per pixel, 6 fractional bits
  std::vector<std::uint32_t> sums;
};
thread_local Scratch t_scratch;

}  // namespace

void ResampleSmooth(Canvas source, int fullWidth, int fullHeight, int fromX, int fromY,
                    Canvas output) {
  if (!source.Valid() || !output.Valid() || fullWidth <= 0 || fullHeight <= 0) return;
  Scratch& s = t_scratch;
  const int outW = output.width, outH = output.height;
  BuildTaps(source.width, fullWidth, fromX, outW, &s.across);
  BuildTaps(source.height, fullHeight, fromY, outH, &s.down);

  // Only the source rows that the output window reaches go through the first pass.
  const int rowFirst = s.down.first[0];
  const int rowEnd = s.down.first[outH - 1] + s.down.count[outH - 1];
  const std::size_t rowLen = static_cast<std::size_t>(outW) * 4;
  s.middle.resize(rowLen * (rowEnd - rowFirst));

  for (int y = rowFirst; y < rowEnd; ++y) {
    const Colour* in = source.Row(y);
    std::uint16_t* mid = s.middle.data() + rowLen * (y - rowFirst);
    for (int x = 0; x < outW; ++x) {
      const Colour* px = in + s.across.first[x];
      const std::uint16_t* w = s.across.weights.data() + s.across.start[x];
      std::uint32_t r = 0, g = 0, b = 0;
      for (int k = 0; k < s.across.count[x]; ++k) {
        r += w[k] * (px[k] & 0xFF);
        g += w[k] * ((px[k] >> 8) & 0xFF);
        b += w[k] * ((px[k] >> 16) & 0xFF);
      }
      constexpr std::uint32_t half = 1u << (kMidShift - 1);
      mid[4 * x + 0] = static_cast<std::uint16_t>((r + half) >> kMidShift);
      mid[4 * x + 1] = static_cast<std::uint16_t>((g + half) >> kMidShift);
      mid[4 * x + 2] = static_cast<std::uint16_t>((b + half) >> kMidShift);
      mid[4 * x + 3] = 0;
    }
  }

  s.sums.resize(rowLen);
  std::uint32_t* sums = s.sums.data();
  for (int y = 0; y < outH; ++y) {
    const std::uint16_t* w = s.down.weights.data() + s.down.start[y];
    const std::uint16_t* mid = s.middle.data() + rowLen * (s.down.first[y] - rowFirst);
    const std::uint32_t w0 = w[0];
    for (std::size_t j = 0; j < rowLen; ++j) sums[j] = w0 * mid[j];
    for (int k = 1; k < s.down.count[y]; ++k) {
      const std::uint32_t wk = w[k];
      const std::uint16_t* row = mid + rowLen * k;
      for (std::size_t j = 0; j < rowLen; ++j) sums[j] += wk * row[j];
    }
    Colour* out = output.Row(y);
    constexpr std::uint32_t half = 1u << (kOutShift - 1);
    for (int x = 0; x < outW; ++x) {
      out[x] = ((sums[4 * x] + half) >> kOutShift) |
               (((sums[4 * x + 1] + half) >> kOutShift) << 8) |
               (((sums[4 * x + 2] + half) >> kOutShift) << 16);
    }
  }
}
