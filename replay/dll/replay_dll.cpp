// The replay library's exports: SNDH tunes packed with ICE!, played from memory on an
// emulated Atari ST through a DirectSound stream on the library's own thread. The
// names and types are replay_abi.h's; no export lets an exception out.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>

#include "dsound_stream.h"
#include "function_table.h"
#include "replay_abi.h"
#include "sndh_player.h"

#define VREL_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;

// Owned by the thread that starts and stops the music; the sound thread reads the
// player only between those two calls.
SndhPlayer* player = nullptr;
DsoundStream* stream = nullptr;

std::atomic<int32_t> volume{100};  // 0..100
std::atomic<bool> paused{false};
std::atomic<int32_t> fade_left{0};  // samples until a fade-out reaches silence
std::atomic<int32_t> fade_total{0};
std::atomic<bool> smoothing{false};  // a gentle low-pass on the output
std::atomic<int32_t> debug_flags{0};
std::atomic<int32_t> last_result{0};
std::atomic<int32_t> levels[3] = {0, 0, 0};
int32_t smooth_state = 0;  // sound thread only

int32_t Finish(int32_t result) {
  last_result.store(result);
  return result;
}

// Called on the sound thread for every block of the ring buffer, with the thread's own
// player: a thread abandoned by a stop never reaches a player started after it.
void Fill(void* user, int16_t* out, size_t count) {
  auto* tune = static_cast<SndhPlayer*>(user);
  if (paused.load() || !tune) {
    std::fill(out, out + count, int16_t(0));
    return;
  }
  SndhRenderS16(*tune, out, count);
  int32_t gain = std::clamp(volume.load(), 0, 100) * 256 / 100;
  for (size_t i = 0; i < count; ++i) {
    int32_t g = gain;
    int32_t left = fade_left.load(std::memory_order_relaxed);
    if (left >= 0 && fade_total.load(std::memory_order_relaxed) > 0) {
      g = int32_t(int64_t(gain) * left / fade_total.load(std::memory_order_relaxed));
      if (left > 0) fade_left.store(left - 1, std::memory_order_relaxed);
    }
    int32_t v = out[i] * g / 256;
    if (smoothing.load(std::memory_order_relaxed)) v = smooth_state = (smooth_state + v) / 2;
    out[i] = int16_t(std::clamp(v, -32768, 32767));
  }
  for (int ch = 0; ch < 3; ++ch) levels[ch].store(SndhChannelLevel(*tune, ch));
}

void StopMusic() {
  if (player) SndhRequestStop(*player);  // a render in progress gives up at once
  bool ended = DsoundStreamStop(stream);
  stream = nullptr;
  if (!ended) player = nullptr;  // still in the stuck thread's hands: left to it
  if (player) {
    SndhStop(*player);
    delete player;
    player = nullptr;
  }
  for (auto& level : levels) level.store(0);
}

}  // namespace

// playVRELMusicMem(music, length, track): unpacks the tune, starts INIT for the track
// and returns; the sound thread plays it until stopVRELMusic.
VREL_EXPORT int32_t VREL_CALL playVRELMusicMem(const void* music, int32_t length, int32_t track) {
  try {
    StopMusic();
    if (!music || length <= 0) return Finish(kFailed);
    player = new (std::nothrow) SndhPlayer;
    if (!player) return Finish(kFailed);
    SndhStatus status =
        SndhStart(*player, static_cast<const uint8_t*>(music), size_t(length), track);
    if (status != SndhStatus::Playing) {
      delete player;
      player = nullptr;
      return Finish(kFailed);
    }
    paused.store(false);
    fade_total.store(0);
    fade_left.store(0);
    smooth_state = 0;
    stream = DsoundStreamStart(Fill, player);
    return Finish(stream ? kOk : kFailed);
  } catch (...) {
    return Finish(kFailed);
  }
}

// The program reads no files: refused.
VREL_EXPORT int32_t VREL_CALL playVRELMusicFile(const char*, int32_t) { return Finish(kFailed); }

VREL_EXPORT int32_t VREL_CALL stopVRELMusic() {
  try {
    StopMusic();
  } catch (...) {
  }
  return Finish(kOk);
}

VREL_EXPORT int32_t VREL_CALL setVRELVolume(int32_t value) {
  volume.store(std::clamp(value, 0, 100));
  fade_total.store(0);
  return Finish(kOk);
}

// fadeOutVRELVolume(milliseconds): ramps the volume down to silence over that time.
VREL_EXPORT int32_t VREL_CALL fadeOutVRELVolume(int32_t milliseconds) {
  int32_t samples = std::clamp(milliseconds, 1, 60000) * 441 / 10;
  fade_left.store(samples);
  fade_total.store(samples);
  return Finish(kOk);
}

VREL_EXPORT int32_t VREL_CALL getVRELChannelVU(int32_t channel) {
  if (channel < 0 || channel > 2 || paused.load()) return 0;
  return levels[channel].load();
}

VREL_EXPORT int32_t VREL_CALL pauseVRELMusic() {
  paused.store(true);
  return Finish(kOk);
}

VREL_EXPORT int32_t VREL_CALL resumeVRELMusic() {
  paused.store(false);
  return Finish(kOk);
}

// getVRELMusicInfo(field): 0 subtunes, 1 the track playing, 2 play calls per second,
// 3 whether a tune plays (1) or not (0); -1 for other fields or without a tune.
VREL_EXPORT int32_t VREL_CALL getVRELMusicInfo(int32_t field) {
  if (field == 3) return player && player->status == SndhStatus::Playing ? 1 : 0;
  if (!player) return kFailed;
  switch (field) {
    case 0: return player->info.subtunes;
    case 1: return player->subtune;
    case 2: return player->info.rate_hz;
    default: return kFailed;
  }
}

VREL_EXPORT int32_t VREL_CALL getProcResult() { return last_result.load(); }

VREL_EXPORT int32_t VREL_CALL setDebugInfo(int32_t flags) {
  debug_flags.store(flags);
  return Finish(kOk);
}

VREL_EXPORT int32_t VREL_CALL setQualityFilter(int32_t on) {
  smoothing.store(on != 0);
  return Finish(kOk);
}

// Each export has the type the program calls it through.
static_assert(std::is_same_v<decltype(&playVRELMusicMem), replay::PlayMusicMemFn>);
static_assert(std::is_same_v<decltype(&playVRELMusicFile), replay::PlayMusicFileFn>);
static_assert(std::is_same_v<decltype(&stopVRELMusic), replay::StopMusicFn>);
static_assert(std::is_same_v<decltype(&pauseVRELMusic), replay::PauseMusicFn>);
static_assert(std::is_same_v<decltype(&resumeVRELMusic), replay::ResumeMusicFn>);
static_assert(std::is_same_v<decltype(&setVRELVolume), replay::SetVolumeFn>);
static_assert(std::is_same_v<decltype(&fadeOutVRELVolume), replay::FadeOutVolumeFn>);
static_assert(std::is_same_v<decltype(&getVRELChannelVU), replay::GetChannelVuFn>);
static_assert(std::is_same_v<decltype(&getVRELMusicInfo), replay::GetMusicInfoFn>);
static_assert(std::is_same_v<decltype(&getProcResult), replay::GetProcResultFn>);
static_assert(std::is_same_v<decltype(&setDebugInfo), replay::SetDebugInfoFn>);
static_assert(std::is_same_v<decltype(&setQualityFilter), replay::SetQualityFilterFn>);

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    RegisterFunctionTable(self);
  } else if (reason == DLL_PROCESS_DETACH) {
    // At process exit the thread is gone already; on an unload it is stopped here.
    if (!reserved) {
      try {
        StopMusic();
      } catch (...) {
      }
    }
    UnregisterFunctionTable();
  }
  return TRUE;
}
