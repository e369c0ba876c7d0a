#include "pixels/resample.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Weights are fixed point and sum to exactly one along each axis, so a uniform
// area comes out unchanged. Across, 13 fractional bits: a pixel's three channels
// add up in 21-bit lanes of one 64-bit integer (255 * 2^13 < 2^21). Down, 8 bits:
// the sums of byte channels stay within 16 bits, which the compiler turns into
// wide vector arithmetic.
constexpr int kAcrossBits = 13;
constexpr int kDownBits = 8;
constexpr int kLane = 21;
constexpr std::uint64_t kLaneMask = (std::uint64_t{1} << kLane) - 1;

// Red, green and blue of a pixel in three 21-bit lanes.
inline std::uint64_t Spread(Colour c) {
  return (c & 0xFF) | (std::uint64_t{(c >> 8) & 0xFF} << kLane) |
         (std::uint64_t{(c >> 16) & 0xFF} << (2 * kLane));
}

// What a set of taps was built for: BuildTaps's arguments.
struct TapsKey {
  int srcLen = -1, dstLen = -1, from = -1, length = -1, bits = -1;
  bool operator==(const TapsKey&) const = default;
};

struct Taps {
  TapsKey key;             // nothing built yet: no key matches
  std::vector<int> first;  // first source index of each target index
  std::vector<int> count;  // number of source indices
  std::vector<int> start;  // where its weights begin in weights
  std::vector<std::uint16_t> weights;
  bool pairs = false;  // every target index has exactly two taps
};

// Builds the taps of target indices from .. from + length - 1 for an axis that
// maps srcLen source pixels onto dstLen target pixels, weights summing to 2^bits.
void BuildTaps(int srcLen, int dstLen, int from, int length, int bits, Taps* taps) {
  taps->key = TapsKey{srcLen, dstLen, from, length, bits};
  taps->first.resize(length);
  taps->count.resize(length);
  taps->start.resize(length);
  taps->weights.clear();
  const std::int64_t one = std::int64_t{1} << bits;
  const std::int64_t s = srcLen;
  const std::int64_t d = dstLen;
  taps->pairs = dstLen >= srcLen && srcLen >= 2;
  for (int n = 0; n < length; ++n) {
    const std::int64_t i = from + n;
    taps->start[n] = static_cast<int>(taps->weights.size());
    if (dstLen < srcLen) {
      // Area average: target pixel i covers [i*s, (i+1)*s) in units of 1/d source pixels.
      const std::int64_t lo = i * s, hi = (i + 1) * s;
      const std::int64_t k0 = lo / d, k1 = (hi + d - 1) / d;  // source pixels k0 .. k1-1
      // Each weight is the step between rounded running totals, so the weights
      // are never negative and always add up to exactly one.
      auto rounded = [&](std::int64_t t) { return ((t - lo) * one + s / 2) / s; };
      for (std::int64_t k = k0; k < k1; ++k) {
        const std::int64_t a = std::max(k * d, lo), b = std::min((k + 1) * d, hi);
        taps->weights.push_back(static_cast<std::uint16_t>(rounded(b) - rounded(a)));
      }
      taps->first[n] = static_cast<int>(k0);
      taps->count[n] = static_cast<int>(k1 - k0);
    } else {
      // Linear interpolation between source pixel centres: the centre of target
      // pixel i lies at u = (i + 0.5) * s / d - 0.5, here in units of 1/(2d).
      const std::int64_t u = (2 * i + 1) * s - d;
      std::int64_t k = u <= 0 ? 0 : u / (2 * d);
      std::int64_t w1 = 0;
      if (u > 0 && k < s - 1) w1 = ((u % (2 * d)) * one + d) / (2 * d);
      if (k >= s - 1) k = s - 1;
      // Always two taps where the source has two pixels, so that the passes
      // run one branch-free loop; at the last pixel the pair ends there.
      if (k == s - 1 && s >= 2) {
        k = s - 2;
        w1 = one;
      }
      taps->first[n] = static_cast<int>(k);
      taps->count[n] = s >= 2 ? 2 : 1;
      taps->weights.push_back(static_cast<std::uint16_t>(one - w1));
      if (s >= 2) taps->weights.push_back(static_cast<std::uint16_t>(w1));
    }
  }
}

// Per-thread scratch: the level meters stretch on their own thread. The taps of
// the last few resamples are kept: a frame squeezes the same slices to the same
// heights every time, and building taps costs divisions.
constexpr int kKeptTaps = 8;
struct Scratch {
  Taps across[kKeptTaps], down[kKeptTaps];
  int nextAcross = 0, nextDown = 0;   // the kept taps to build over next
  std::vector<std::uint64_t> spread;  // one source row, see Spread
  std::vector<Colour> middle;         // the rows after the horizontal pass
  std::vector<std::uint16_t> sums;    // one output row's channel sums
};
thread_local Scratch t_scratch;

// The taps for BuildTaps's arguments among those kept, built over the oldest if need be.
const Taps& KeptTaps(Taps (&kept)[kKeptTaps], int* next, int srcLen, int dstLen, int from,
                     int length, int bits) {
  const TapsKey key{srcLen, dstLen, from, length, bits};
  for (const Taps& taps : kept)
    if (taps.key == key) return taps;
  Taps& taps = kept[*next];
  *next = (*next + 1) % kKeptTaps;
  BuildTaps(srcLen, dstLen, from, length, bits, &taps);
  return taps;
}

// The vertical pass works on bytes: red, green, blue and the top byte, which
// stays 0. Row k of the horizontal result (k from rowFirst on) starts at
// rows + stride * (k - rowFirst).
void VerticalPass(Scratch& s, const Taps& down, const std::uint8_t* rows, std::size_t stride,
                  int rowFirst, std::size_t rowLen, Canvas output) {
  s.sums.resize(rowLen);
  std::uint16_t* sums = s.sums.data();
  constexpr std::uint16_t half = 1u << (kDownBits - 1);
  for (int y = 0; y < output.height; ++y) {
    const std::uint16_t* w = down.weights.data() + down.start[y];
    const std::uint8_t* mid = rows + stride * (down.first[y] - rowFirst);
    auto* out = reinterpret_cast<std::uint8_t*>(output.Row(y));
    const std::uint16_t w0 = w[0];
    if (down.count[y] == 1) {
      std::copy(mid, mid + rowLen, out);
    } else if (down.count[y] == 2) {  // the common case of an enlargement, in one sweep
      const std::uint16_t w1 = w[1];
      const std::uint8_t* next = mid + stride;
      for (std::size_t j = 0; j < rowLen; ++j)
        out[j] = static_cast<std::uint8_t>(
            static_cast<std::uint16_t>(w0 * mid[j] + w1 * next[j] + half) >> kDownBits);
    } else {
      for (std::size_t j = 0; j < rowLen; ++j)
        sums[j] = static_cast<std::uint16_t>(w0 * mid[j] + half);
      for (int k = 1; k < down.count[y]; ++k) {
        const std::uint16_t wk = w[k];
        const std::uint8_t* row = mid + stride * k;
        for (std::size_t j = 0; j < rowLen; ++j)
          sums[j] = static_cast<std::uint16_t>(sums[j] + wk * row[j]);
      }
      for (std::size_t j = 0; j < rowLen; ++j)
        out[j] = static_cast<std::uint8_t>(sums[j] >> kDownBits);
    }
  }
}

bool Overlap(Canvas a, Canvas b) {
  const Colour* aEnd = a.Row(a.height - 1) + a.width;
  const Colour* bEnd = b.Row(b.height - 1) + b.width;
  const std::less<const Colour*> before;  // a total order even for unrelated buffers
  return before(a.pixels, bEnd) && before(b.pixels, aEnd);
}

}  // namespace

void ResampleSmooth(Canvas source, int fullWidth, int fullHeight, int fromX, int fromY,
                    Canvas output) {
  if (!source.Valid() || !output.Valid() || fullWidth <= 0 || fullHeight <= 0) return;
  Scratch& s = t_scratch;
  const int outW = output.width, outH = output.height;
  const Taps& down =
      KeptTaps(s.down, &s.nextDown, source.height, fullHeight, fromY, outH, kDownBits);

  // Only the source rows that the output window reaches go through the first pass.
  // It reads them all before the second pass writes, so the output may overlap the source.
  const int rowFirst = down.first[0];
  const int rowEnd = down.first[outH - 1] + down.count[outH - 1];
  const std::size_t rowLen = static_cast<std::size_t>(outW) * 4;  // bytes of an output row
  // Where the width stays, the vertical pass reads the source rows themselves,
  // unless it would write over them, and the taps across are not needed.
  const bool sameWidth = outW == source.width && fullWidth == source.width;
  if (sameWidth && !Overlap(source, output)) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(source.Row(rowFirst));
    VerticalPass(s, down, base, static_cast<std::size_t>(source.stride) * 4, rowFirst, rowLen,
                 output);
    return;
  }
  const Taps& across =
      KeptTaps(s.across, &s.nextAcross, source.width, fullWidth, fromX, outW, kAcrossBits);
  s.middle.resize(static_cast<std::size_t>(outW) * (rowEnd - rowFirst));
  s.spread.resize(source.width);
  for (int y = rowFirst; y < rowEnd; ++y) {
    const Colour* in = source.Row(y);
    for (int x = 0; x < source.width; ++x) s.spread[x] = Spread(in[x]);
    const std::uint64_t* spread = s.spread.data();
    Colour* mid = s.middle.data() + static_cast<std::size_t>(outW) * (y - rowFirst);
    constexpr std::uint64_t half = 1u << (kAcrossBits - 1);
    auto pack = [](std::uint64_t sum) {
      return static_cast<Colour>(((sum & kLaneMask) + half) >> kAcrossBits) |
             static_cast<Colour>((((sum >> kLane) & kLaneMask) + half) >> kAcrossBits) << 8 |
             static_cast<Colour>(((sum >> (2 * kLane)) + half) >> kAcrossBits) << 16;
    };
    const int* first = across.first.data();
    const std::uint16_t* weights = across.weights.data();
    if (across.pairs) {
      for (int x = 0; x < outW; ++x) {
        const std::uint64_t* px = spread + first[x];
        mid[x] = pack(weights[2 * x] * px[0] + weights[2 * x + 1] * px[1]);
      }
      continue;
    }
    for (int x = 0; x < outW; ++x) {
      const std::uint64_t* px = spread + first[x];
      const std::uint16_t* w = weights + across.start[x];
      std::uint64_t sum = 0;
      for (int k = 0; k < across.count[x]; ++k) sum += w[k] * px[k];
      mid[x] = pack(sum);
    }
  }

  VerticalPass(s, down, reinterpret_cast<const std::uint8_t*>(s.middle.data()), rowLen, rowFirst,
               rowLen, output);
}
