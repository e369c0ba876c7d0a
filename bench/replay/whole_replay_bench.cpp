// The whole replay as a player runs it: a tune opened in a replay session (INIT run)
// and rendered to stereo float frames at 44.1 kHz, 1,024 frames per call as a sound
// callback asks for them. Each iteration is one second of sound; "realtime" is seconds
// of sound per second of CPU time. The 68000, the MFP and VBL, the YM2149's synthesis
// and the output stage all count.
//
// The tunes: our timer-effect tune at 200 Hz (timerfx: a SID voice on timer A, about
// 1,600 interrupts and 3,300 register writes a second), the plain 50 Hz register-dump
// tune (vbl50), the single-effect test tunes (SID voice, sync-buzzer, digi-drum), the busy
// tune (PLAY keeps the 68000 at work for about 70 % of each frame: table lookups, effects,
// MOVEM, loops, so its figure is mostly the interpreter's), the busy timer-effect tune
// (busyfx: PLAY at 200 Hz busy for about half of each call, timer A at 9,600 and timer D
// at 1,998 interrupts a second writing volume and period registers) and the program's own
// two tunes
// (the intro's sub-tune 7, the launcher's "Buzz Cut").
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_session.h"

using sndh::ReplaySession;
using sndh::SessionOpen;
using sndh::SessionRender;
using sndh::SessionSetRawOutput;
using sndh::SessionStatus;
using sndh::SndhStatus;

namespace {

constexpr uint32_t kRate = 44100;
constexpr size_t kCallFrames = 1024;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void BM_WholeReplay(benchmark::State& state, const std::string& path, int subtune,
                    bool raw = false) {
  const std::vector<uint8_t> tune = ReadFile(path);
  if (tune.empty()) return state.SkipWithError(("cannot read " + path).c_str());
  ReplaySession session;
  SessionSetRawOutput(session, raw);
  if (SessionOpen(session, tune.data(), tune.size(), subtune, kRate) != SndhStatus::Playing)
    return state.SkipWithError(("does not play: " + path).c_str());
  std::vector<float> frames(2 * kCallFrames);
  for (auto _ : state) {
    for (size_t left = kRate; left > 0;) {
      const size_t n = std::min(left, kCallFrames);
      SessionRender(session, frames.data(), n);
      left -= n;
    }
    benchmark::DoNotOptimize(frames.data());
  }
  if (SessionStatus(session) != SndhStatus::Playing) state.SkipWithError("the tune stopped");
  state.counters["realtime"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

const std::string kTunes = REPLAY_BENCH_TUNE_DIR;
const std::string kAssets = REPLAY_BENCH_ASSET_DIR;

BENCHMARK_CAPTURE(BM_WholeReplay, timerfx_200hz, kTunes + "/timerfx.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, vbl50_50hz, kTunes + "/vbl50.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, sid_voice, kTunes + "/sid.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, sync_buzzer, kTunes + "/syncbuzz.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, digi_drum, kTunes + "/digidrum.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, busy_50hz, kTunes + "/busy.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, busyfx_200hz, kTunes + "/busyfx.sndh", 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, demo_music_50hz, kAssets + "/demo_music.ice", 7)
    ->Unit(benchmark::kMillisecond);
// The same without the machine's output circuit: what its three filter sections cost.
BENCHMARK_CAPTURE(BM_WholeReplay, vbl50_50hz_raw, kTunes + "/vbl50.sndh", 1, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, demo_music_50hz_raw, kAssets + "/demo_music.ice", 7, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeReplay, launcher_music_50hz, kAssets + "/launcher_music.ice", 2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
