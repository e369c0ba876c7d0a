// One second of a looping DMA frame at 50066 Hz (the STE's busiest rate), mono or
// stereo, fetched, rendered with band-limited steps and mixed into stereo output.
// items/s is output frames per second of host time; "realtime" is how many times
// faster than the sound plays.
#include <benchmark/benchmark.h>

#include <vector>

#include "ste_sound.h"

using sndh::SteSound;
using sndh::SteSoundAdvance;
using sndh::SteSoundFinish;
using sndh::SteSoundMix;
using sndh::SteSoundReset;
using sndh::SteSoundWrite8;

namespace {

constexpr double kCpuHz = 8010613.0;

void BM_SteDmaSecond(benchmark::State& state) {
  const bool stereo = state.range(0);
  const uint32_t rate = uint32_t(state.range(1));
  std::vector<uint8_t> ram(0x10000);
  for (size_t i = 0; i < ram.size(); ++i) ram[i] = uint8_t(i * 37);  // a busy signal
  std::vector<float> out(2 * rate);
  for (auto _ : state) {
    SteSound ste;
    SteSoundReset(ste, kCpuHz, rate);
    SteSoundWrite8(ste, 0x03, 0x00, 0);
    SteSoundWrite8(ste, 0x05, 0x00, 0);
    SteSoundWrite8(ste, 0x11, 0x80, 0);  // a 32 KB frame
    SteSoundWrite8(ste, 0x21, stereo ? 0x03 : 0x83, 0);
    SteSoundWrite8(ste, 0x01, 3, 0);
    // In slices of 1/100 s, as the machine runs.
    for (int slice = 1; slice <= 100; ++slice) {
      uint64_t cycle = uint64_t(kCpuHz * slice / 100);
      SteSoundAdvance(ste, ram.data(), ram.size(), double(cycle));
      SteSoundFinish(ste, cycle);
    }
    SteSoundMix(ste, 0, out.data(), rate, 2);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * rate);
  state.counters["realtime"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SteDmaSecond)
    ->ArgNames({"stereo", "rate"})
    ->Args({0, 44100})
    ->Args({1, 44100})
    ->Args({1, 48000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
