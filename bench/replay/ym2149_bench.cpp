// YM2149 output samples per second of host time for one register stream: all three
// channels busy (tones, noise on one, the envelope on another), tone periods changed
// every 1/50 s frame as a tune does. "realtime" is the multiple of real time at the
// rate. BM_Ym2149Render is the library's band-limited synthesis; BM_Ym2149Fir8x a
// straightforward stand-in for a reference synth: the chip stepped tick by tick,
// point-sampled at 8 times the rate and decimated by a 256-tap windowed-sinc FIR.
// Their ratio is the figure to watch.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "st_clocks.h"
#include "ym2149.h"

using sndh::kStPalClocks;
using sndh::Ym2149;
using sndh::YmDac;
using sndh::YmInit;
using sndh::YmRender;

namespace {

constexpr uint32_t kClock = kStPalClocks.ym_hz;

// Registers 0..13, then per frame new tone periods for the three channels.
constexpr uint8_t kSetUp[14] = {0x1C,     0x01, 0x8E, 0x00, 0x40, 0x02, 0x0C,
                                0b110000, 0x0F, 0x0C, 0x10, 0x00, 0x04, 0x0E};
constexpr uint16_t kMelody[8][3] = {{284, 142, 568}, {253, 127, 506}, {225, 113, 451},
                                    {213, 106, 426}, {190, 95, 379},  {169, 84, 338},
                                    {150, 75, 301},  {142, 71, 284}};

void SetUp(Ym2149& ym) {
  for (int r = 0; r < 14; ++r) YmWrite(ym, r, kSetUp[r]);
}

void WriteFrame(Ym2149& ym, uint64_t frame) {
  const uint16_t* periods = kMelody[frame % 8];
  for (int c = 0; c < 3; ++c) {
    YmWrite(ym, 2 * c, periods[c] & 0xFF);
    YmWrite(ym, 2 * c + 1, periods[c] >> 8);
  }
}

void Report(benchmark::State& state, size_t samples_per_iteration, uint32_t rate) {
  const double samples = double(state.iterations()) * double(samples_per_iteration);
  state.SetItemsProcessed(int64_t(samples));
  state.counters["realtime"] = benchmark::Counter(samples / rate, benchmark::Counter::kIsRate);
}

void BM_Ym2149Render(benchmark::State& state) {
  const uint32_t rate = uint32_t(state.range(0));
  Ym2149 ym;
  YmInit(ym, kClock, rate);
  SetUp(ym);
  std::vector<float> block(rate / 50);  // one 50 Hz frame
  uint64_t frame = 0;
  for (auto _ : state) {
    WriteFrame(ym, frame++);
    YmRender(ym, block.data(), block.size());
    benchmark::DoNotOptimize(block.data());
  }
  Report(state, block.size(), rate);
}
BENCHMARK(BM_Ym2149Render)->Arg(44100)->Arg(48000);

// The reference: 8x oversampling by point sampling the tick-stepped chip, then a
// 256-tap Blackman-windowed sinc (cut-off at 0.45 of the output rate) per output sample.
struct Fir8x {
  static constexpr int kFactor = 8, kTaps = 256;
  std::vector<float> taps = std::vector<float>(kTaps);
  std::vector<float> history = std::vector<float>(2 * kTaps);  // doubled: no wrap in the loop
  size_t at = 0;
  double tick_phase = 0;  // ticks owed, in ticks
};

Fir8x MakeFir8x() {
  Fir8x fir;
  const double cutoff = 0.45 / Fir8x::kFactor;
  double sum = 0;
  for (int i = 0; i < Fir8x::kTaps; ++i) {
    const double x = i - (Fir8x::kTaps - 1) / 2.0;
    const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * i / (Fir8x::kTaps - 1)) +
                     0.08 * std::cos(4 * std::numbers::pi * i / (Fir8x::kTaps - 1));
    const double arg = 2 * std::numbers::pi * cutoff * x;
    fir.taps[size_t(i)] = float(w * (x == 0 ? 1 : std::sin(arg) / arg));
    sum += fir.taps[size_t(i)];
  }
  for (float& t : fir.taps) t = float(t / sum);
  return fir;
}

void RenderFir8x(Ym2149& ym, Fir8x& fir, float* out, size_t count, uint32_t rate) {
  const double ticks_per_point = kClock / 8.0 / (double(rate) * Fir8x::kFactor);
  for (size_t i = 0; i < count; ++i) {
    for (int k = 0; k < Fir8x::kFactor; ++k) {
      fir.tick_phase += ticks_per_point;
      while (fir.tick_phase >= 1) {
        YmStep(ym);
        fir.tick_phase -= 1;
      }
      const float v = (YmDac(YmChannelOutput(ym, 0)) + YmDac(YmChannelOutput(ym, 1)) +
                       YmDac(YmChannelOutput(ym, 2))) /
                      3;
      fir.history[fir.at] = fir.history[fir.at + Fir8x::kTaps] = v;
      fir.at = (fir.at + 1) % Fir8x::kTaps;
    }
    const float* h = &fir.history[fir.at];  // the last kTaps points, oldest first
    float acc = 0;
    for (int t = 0; t < Fir8x::kTaps; ++t) acc += h[t] * fir.taps[size_t(t)];
    out[i] = acc;
  }
}

void BM_Ym2149Fir8x(benchmark::State& state) {
  const uint32_t rate = uint32_t(state.range(0));
  Ym2149 ym;
  YmInit(ym, kClock, rate);
  SetUp(ym);
  Fir8x fir = MakeFir8x();
  std::vector<float> block(rate / 50);
  uint64_t frame = 0;
  for (auto _ : state) {
    WriteFrame(ym, frame++);
    RenderFir8x(ym, fir, block.data(), block.size(), rate);
    benchmark::DoNotOptimize(block.data());
  }
  Report(state, block.size(), rate);
}
BENCHMARK(BM_Ym2149Fir8x)->Arg(44100)->Arg(48000);

}  // namespace
