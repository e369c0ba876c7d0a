// One whole demo frame on one core: clear, every effect in the frame loop's
// order, and the copy of the back buffer into an X8R8G8B8 presentation
// surface. The target is a median of at most 0.3 ms, under a fiftieth of the
// 16.7 ms that 60 frames per second allow. The effects' steps are also timed one
// by one, to show where a frame's time goes, and the copy into a surface of the
// back buffer's own layout, which is a plain copy of each row.
//
// The frames measured follow one another as in the demo, after a run-in of
// 700 frames that brings every effect on screen (the texts begin with blanks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "effects/effect_state.h"
#include "effects/effects.h"
#include "effects/effects_frame.h"
#include "pixels/screen.h"
#include "present/pixel_copy.h"

namespace {

constexpr int kRunInFrames = 700;
constexpr int kMeasuredFrames = 720;  // two swings of the bars, 36 big letters

std::vector<std::uint8_t> g_surface;
EffectState g_effects;  // the benchmark's own demo, kept across its repetitions

void StartDemo(bool fullscreen) {
  const int height = fullscreen ? 480 : 400;
  CreateScreenBuffer(640, height);
  g_effects = EffectState{};
  SetUpEffects(g_effects, fullscreen ? 40 : 0);
  g_surface.assign(static_cast<std::size_t>(640) * 4 * height, 0);
  for (int i = 0; i < kRunInFrames; ++i) DrawEffectsFrame(g_effects);
}

void PresentFrame() {
  CopyToSurface(ScreenCanvas(), SurfaceFormat::X8R8G8B8, g_surface.data(), 640 * 4);
  benchmark::DoNotOptimize(g_surface.data());
}

// One repetition is one frame, so the aggregates are taken over single frames.
void BM_DemoFrame(benchmark::State& state) {
  static int started = -1;
  const bool fullscreen = state.range(0) != 0;
  if (started != fullscreen) {
    StartDemo(fullscreen);
    started = fullscreen;
  }
  for (auto _ : state) {
    DrawEffectsFrame(g_effects);
    PresentFrame();
  }
}
BENCHMARK(BM_DemoFrame)
    ->ArgName("fullscreen")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(kMeasuredFrames)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The frame's steps one by one, each advancing its own motion as in the demo.
template <void (*Step)()>
void BM_Step(benchmark::State& state) {
  StartDemo(false);
  for (auto _ : state) Step();
}
void Clear() { ClearScreen(0); }
void TubeStrip() { UpdateTubeStrip(g_effects); }
void BigLetters() { DrawBigLetterScroller(g_effects); }
void FrontHalf() { DrawTubeFrontHalf(g_effects); }
void Scrollines() { DrawScrollines(g_effects); }
void PresentPlain() {
  CopyToSurface(ScreenCanvas(), SurfaceFormat::X8B8G8R8, g_surface.data(), 640 * 4);
  benchmark::DoNotOptimize(g_surface.data());
}
BENCHMARK(BM_Step<Clear>)->Name("Clear")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<TubeStrip>)->Name("UpdateTubeStrip+BackHalf")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<BigLetters>)->Name("DrawBigLetterScroller")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<FrontHalf>)->Name("DrawTubeFrontHalf")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<Scrollines>)->Name("DrawScrollines")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<PresentFrame>)->Name("CopyToX8R8G8B8")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<PresentPlain>)->Name("CopyToX8B8G8R8")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
