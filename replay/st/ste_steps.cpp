#include "ste_steps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sndh {

namespace {

constexpr int kPhases = 256;
constexpr int kTaps = 2 * kSteStepDelay + 1;
constexpr double kCutoff = 0.45;  // of the output rate
constexpr double kKaiserBeta = 8.0;
constexpr double kPi = 3.14159265358979323846;

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

double Kernel(double t) {
  double w = t / kSteStepDelay;
  if (w <= -1 || w >= 1) return 0;
  double window = BesselI0(kKaiserBeta * std::sqrt(1 - w * w)) / BesselI0(kKaiserBeta);
  double x = 2 * kCutoff * t;
  double sinc = x == 0 ? 1 : std::sin(kPi * x) / (kPi * x);
  return 2 * kCutoff * sinc * window;
}

using Table = std::array<std::array<float, kTaps>, kPhases>;

// For a step at fraction `phase` past a frame, tap k adds to frame floor + 1 + k the
// growth of the band-limited step S over that frame; each row sums to one.
Table MakeTable() {
  constexpr int kGrid = 64;  // integration points per frame
  constexpr int kSpan = 2 * kSteStepDelay;
  std::vector<double> integral(size_t(kSpan * kGrid) + 1, 0.0);
  for (int i = 1; i <= kSpan * kGrid; ++i) {
    double t = -kSteStepDelay + (i - 0.5) / kGrid;
    integral[size_t(i)] = integral[size_t(i - 1)] + Kernel(t) / kGrid;
  }
  double total = integral.back();
  auto step = [&](double x) {  // S(x), x in frames from the step's centre
    double at = (x + kSteStepDelay) * kGrid;
    if (at <= 0) return 0.0;
    if (at >= kSpan * kGrid) return 1.0;
    size_t i = size_t(at);
    double f = at - double(i);
    return (integral[i] + f * (integral[i + 1] - integral[i])) / total;
  };
  Table table{};
  for (int p = 0; p < kPhases; ++p) {
    double phase = (p + 0.5) / kPhases;
    for (int k = 0; k < kTaps; ++k) {
      // Frame floor + 1 + k sits at 1 + k - phase frames after the step, delayed.
      double x = 1 + k - phase - kSteStepDelay;
      table[size_t(p)][size_t(k)] = float(step(x) - step(x - 1));
    }
  }
  return table;
}

const Table& StepTable() {
  static const Table table = MakeTable();
  return table;
}

double FrameOf(const SteSteps& s, uint64_t cycle) {
  return double(cycle) * s.sample_rate / s.cpu_hz;
}

}  // namespace

void SteStepsInit(SteSteps& s, double cpu_hz, uint32_t sample_rate) {
  s = SteSteps{};
  s.cpu_hz = cpu_hz;
  s.sample_rate = sample_rate ? sample_rate : 44100;
  StepTable();
}

void SteStepsSet(SteSteps& s, uint64_t cycle, float left, float right) {
  float change[2] = {left - s.target[0], right - s.target[1]};
  if (change[0] == 0 && change[1] == 0) return;
  s.target[0] = left;
  s.target[1] = right;
  double at = FrameOf(s, cycle);
  double whole = std::floor(at);
  uint64_t first = uint64_t(whole) + 1;
  if (first < s.done) first = s.done;  // a late step lands as early as it still can
  int phase = int((at - whole) * kPhases);
  if (phase >= kPhases) phase = kPhases - 1;
  size_t offset = size_t(first - s.done);
  size_t need = 2 * (offset + kTaps);
  if (s.deltas.size() < need) s.deltas.resize(need, 0.0f);
  const auto& row = StepTable()[size_t(phase)];
  float* d = s.deltas.data() + 2 * offset;
  for (int k = 0; k < kTaps; ++k) {
    d[2 * k] += change[0] * row[size_t(k)];
    d[2 * k + 1] += change[1] * row[size_t(k)];
  }
}

void SteStepsFinish(SteSteps& s, uint64_t cycle, std::vector<float>& out) {
  // Whole frames counted the way the chip's output counts them, so the two line up.
  uint64_t upto = cycle * s.sample_rate / uint64_t(s.cpu_hz);
  if (upto <= s.done) return;
  size_t count = size_t(upto - s.done);
  size_t have = s.deltas.size() / 2;
  out.reserve(out.size() + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    if (i < have) {
      s.level[0] += s.deltas[2 * i];
      s.level[1] += s.deltas[2 * i + 1];
    }
    out.push_back(float(s.level[0]));
    out.push_back(float(s.level[1]));
  }
  size_t used = std::min(count, have);
  s.deltas.erase(s.deltas.begin(), s.deltas.begin() + ptrdiff_t(2 * used));
  s.done = upto;
}

}  // namespace sndh
