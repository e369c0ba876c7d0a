// YM2149 output samples per second of host time, with all three channels busy (tones,
// noise, envelope). Real time at 44.1 kHz needs 44100 per second; "realtime" is the
// multiple of that.
#include <benchmark/benchmark.h>

#include <vector>

#include "ym2149.h"

namespace {

void BM_Ym2149Render(benchmark::State& state) {
  const uint32_t rate = static_cast<uint32_t>(state.range(0));
  Ym2149 ym;
  YmInit(ym, kYmClockAtariSt, rate);
  const uint8_t regs[14] = {0x1C,     0x01, 0x8E, 0x00, 0x40, 0x02, 0x0C,
                            0b110000, 0x0F, 0x0C, 0x10, 0x00, 0x04, 0x0E};
  for (int r = 0; r < 14; ++r) YmWrite(ym, r, regs[r]);
  std::vector<float> block(rate / 50);  // one 50 Hz frame of the ST
  for (auto _ : state) {
    YmRender(ym, block.data(), block.size());
    benchmark::DoNotOptimize(block.data());
  }
  const double samples = static_cast<double>(state.iterations()) * block.size();
  state.SetItemsProcessed(static_cast<int64_t>(samples));
  state.counters["realtime"] = benchmark::Counter(samples / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Ym2149Render)->Arg(44100)->Arg(48000);

}  // namespace
