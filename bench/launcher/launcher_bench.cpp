// The launcher's two costs: the region's run scan over the launcher picture
// (once per run) and one pass of the level meters (as often as the thread can).
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "assets/assets.h"
#include "launcher/vu_meter.h"
#include "pixels/images.h"
#include "pixels/key_runs.h"
#include "platform/launcher_window.h"

// The meter pass is measured without the music and the window.
std::int32_t VRELGetVU(std::int32_t) { return 0; }
void DrawIntoLauncherWindow(const PlacedPicture*, int) {}

namespace {

void BM_ScanLauncherPicture(benchmark::State& state) {
  const Asset picture = GetAsset(AssetId::LauncherPicture);
  if (!LoadImageFromBmp(0, picture.data, picture.size)) {
    state.SkipWithError("launcher.bmp is not in assets/built");
    return;
  }
  std::size_t runs = 0;
  for (auto _ : state) {
    runs = ScanKeyRuns(ImageCanvas(0), kMagenta).size();
    benchmark::DoNotOptimize(runs);
  }
  state.counters["runs"] = static_cast<double>(runs);
}
BENCHMARK(BM_ScanLauncherPicture)->Unit(benchmark::kMicrosecond);

void BM_VuMeterPass(benchmark::State& state) {
  VuMeter meter;
  meter.LevelScale = std::bit_cast<float>(0x41022222u);
  CreateImage(10, 136, 112);
  const Asset gradient = GetAsset(AssetId::LevelGradientPicture);
  if (!LoadImageFromBmp(11, gradient.data, gradient.size)) {
    state.SkipWithError("level_gradient.bmp is not in assets/built");
    return;
  }
  // Loud music: three tall bars, the costliest pass.
  const int levels[3] = {12, 14, 13};
  for (auto _ : state) DrawVuMeterPass(meter, levels);
}
BENCHMARK(BM_VuMeterPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
