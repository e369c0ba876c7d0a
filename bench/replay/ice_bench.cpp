// ICE! unpacked bytes per second: depacking and packing a 64 KB mix of text-like and
// repetitive data, the kind of content a music file has.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ice.h"

using sndh::IceDepack;
using sndh::IcePack;
using sndh::IceStatus;

namespace {

// Builds exactly 65536 bytes, the same on every run because of the fixed seed 7; about one pick in
// four is a run of one random byte repeated 0 to 39 times, the rest are the assembler-like words.
std::vector<uint8_t> SampleData() {
  std::mt19937 random(7);
  std::vector<uint8_t> data;
  const char* words[] = {"move.w ", "d0,", "(a0)+", "dbra ", "$ff8800", "rts\n", "lea "};
  while (data.size() < 65536) {
    if (random() % 4 == 0) {
      data.insert(data.end(), random() % 40, static_cast<uint8_t>(random()));
    } else {
      const char* w = words[random() % 7];
      while (*w) data.push_back(static_cast<uint8_t>(*w++));
    }
  }
  // The last word or run can overshoot, as 65530 + 7 bytes of "move.w " = 65537, so the data is
  // cut back to 65536.
  data.resize(65536);
  return data;
}

void BM_IceDepack(benchmark::State& state) {
  const auto data = SampleData();
  std::vector<uint8_t> packed, out;
  // Packed once before the loop, so only depacking is timed.
  if (IcePack(data.data(), data.size(), &packed) != IceStatus::Ok) {
    state.SkipWithError("packing failed");
    return;
  }
  for (auto _ : state) {
    IceDepack(packed.data(), packed.size(), &out);
    benchmark::DoNotOptimize(out.data());
  }
  // Counted in unpacked bytes, 65536 per iteration, as for packing.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_IceDepack);

void BM_IcePack(benchmark::State& state) {
  const auto data = SampleData();
  std::vector<uint8_t> packed;
  for (auto _ : state) {
    IcePack(data.data(), data.size(), &packed);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_IcePack);

}  // namespace
