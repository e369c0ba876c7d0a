// Time of one export lookup in a table of 4 Mi names (tests/loader/crafted_images.h):
// a binary search, so a few microseconds however long the table.
#include <benchmark/benchmark.h>

#include "crafted_images.h"
#include "loader/module_loader.h"
#include "recording_platform.h"

namespace {

void BM_ExportLookupIn4MiNames(benchmark::State& state) {
  standin::Install();
  const std::vector<std::uint8_t> image = crafted::HugeExportImage();
  InMemoryModule* module =
      LoadModuleFromMemorySized(image.data(), image.size(), nullptr, nullptr, nullptr, nullptr);
  if (module == nullptr) {
    state.SkipWithError("the crafted image did not load");
    standin::Uninstall();
    return;
  }
  const char* names[] = {"k0005", "K1024", "k3071", "k3072"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindModuleExport(module, names[i++ % 4]));
    standin::ClearCalls();  // the stand-in records every call
  }
  UnloadModule(module);
  standin::Uninstall();
}
BENCHMARK(BM_ExportLookupIn4MiNames)->Unit(benchmark::kMicrosecond);

}  // namespace
