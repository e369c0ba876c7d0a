// Time the stub takes to unpack the win32 build's packed program and replay library
// (build/win32/bin/DiskIntro-packed.exe and packed/vrel_replay.dll) at a foreign base:
// checksums, ICE! decoding of every section and the relocations. The program's start
// has a budget of 30 ms for it. Skipped when the win32 build is not there.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "image_unpack.h"
#include "pe_view.h"

namespace {

void BM_Unpack(benchmark::State& state, const char* file) {
  const std::string path = std::string(PEPACK_BENCH_WIN32_BIN) + "/" + file;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  pepack::PeView pe;
  if (bytes.empty() || !pepack::ReadPeView(bytes, &pe).empty()) {
    state.SkipWithError(("no packed image at " + path + " (build the win32 preset)").c_str());
    return;
  }
  std::vector<std::uint8_t> image = pepack::MapImage(bytes, 0x10000);
  const std::uint32_t infoRva = pe.entryPoint - PEPACK_INFO_SIZE;
  // Unpacking again writes the same sections again: each run does the whole work.
  for (auto _ : state) {
    if (PackUnpackImage(image.data(), image.size(), infoRva, pe.imageBase + 0x10000) != PACK_OK) {
      state.SkipWithError("the image does not unpack");
      return;
    }
    benchmark::ClobberMemory();
  }
  const PackInfo* info = reinterpret_cast<const PackInfo*>(&image[infoRva]);
  state.counters["payload_bytes"] = info->payloadSize;
  state.counters["image_bytes"] = static_cast<double>(image.size());
}
BENCHMARK_CAPTURE(BM_Unpack, program, "DiskIntro-packed.exe")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Unpack, replay_library, "packed/vrel_replay.dll")->Unit(benchmark::kMillisecond);

}  // namespace
