// The replay library's exports: SNDH tunes packed with ICE!, played from memory on an
// emulated Atari ST through the library's sound stream on a thread of its own. A thin
// wrapper of the replay session: the session renders, mixes and keeps the levels; this
// file only carries its sound to the stream. The names and types are replay_abi.h's;
// no export lets an exception out. Portable: the DLL streams through DirectSound, and
// the native tests run these same exports over a stand-in stream.
#include "replay_exports.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "dsound_stream.h"
#include "replay_abi.h"
#include "replay_session.h"

using sndh::ReplaySession;
using sndh::SessionFadeOut;
using sndh::SessionInfo;
using sndh::SessionLevel;
using sndh::SessionRender;
using sndh::SessionRequestStop;
using sndh::SessionSetVolume;
using sndh::SessionStatus;
using sndh::SessionStop;
using sndh::SessionSubtune;
using sndh::SndhStatus;

#ifdef _WIN32
#define VREL_EXPORT extern "C" __declspec(dllexport)
#else
#define VREL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Made at the first start and kept until the library is unloaded, so a level read
// from another thread always finds it.
std::atomic<ReplaySession*> session{nullptr};
// What one sound thread works on: its session and the low-pass's memory. Each start
// makes its own, so a thread abandoned by a failed stop shares nothing with the next.
struct Voice {
  ReplaySession* session;
  int32_t smooth[2];  // the gentle low-pass, per side
};

// The running stream, set and taken by the thread that starts and stops the music. A
// level read, pause or resume from another thread uses it only under `stream_guard`, and
// a stop takes it under the guard before ending it, so no one uses a stream that a stop
// deletes. The guard is held for a few loads at a time: a spin lock does (the DLL's
// thread model has no std::mutex).
DsoundStream* stream = nullptr;
std::atomic_flag stream_guard;
Voice* voice = nullptr;  // the running stream's; abandoned with it when a stop fails

struct StreamLock {
  StreamLock() {
    while (stream_guard.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~StreamLock() { stream_guard.clear(std::memory_order_release); }
};

DsoundStream* TakeStream() {
  StreamLock lock;
  return std::exchange(stream, nullptr);
}

std::atomic<bool> paused{false};
std::atomic<bool> smoothing{false};  // a gentle low-pass on the output
std::atomic<int32_t> debug_flags{0};
std::atomic<int32_t> last_result{0};

int32_t Finish(int32_t result) {
  last_result.store(result);
  return result;
}

int32_t ResultOf(SndhStatus status) {
  switch (status) {
    case SndhStatus::Playing: return replay::kResultOk;
    case SndhStatus::Crashed: return replay::kResultInitCrashed;
    case SndhStatus::InitHung:
    case SndhStatus::IdleTaken:  // INIT took over the idle loop: PLAY could never come
    case SndhStatus::PlayStarved: return replay::kResultInitHung;
    case SndhStatus::BadPacking:
    case SndhStatus::NotSndh:
    case SndhStatus::TooLarge: return replay::kResultNotMusic;
    default: return replay::kResultFailed;
  }
}

// Called on the sound thread for every block of the ring buffer, with the thread's own
// voice: a thread abandoned by a stop never reaches a session or state made after it.
// `out` takes `count` stereo frames of 16-bit samples, left then right.
void Fill(void* user, int16_t* out, size_t count) {
  Voice* v = static_cast<Voice*>(user);
  ReplaySession* s = v->session;
  const bool smooth = smoothing.load(std::memory_order_relaxed);
  float frames[2 * 256];
  while (count > 0) {
    const size_t n = std::min<size_t>(count, 256);
    if (s) {
      SessionRender(*s, frames, n);
    } else {
      std::fill_n(frames, 2 * n, 0.0f);
    }
    for (size_t i = 0; i < 2 * n; ++i) {
      int32_t sample = int32_t(frames[i] * 32767.0f);
      int32_t& state = v->smooth[i & 1];
      if (smooth) sample = state = (state + sample) / 2;
      out[i] = int16_t(std::clamp(sample, -32768, 32767));
    }
    out += 2 * n;
    count -= n;
  }
}

void StopMusic() {
  ReplaySession* s = session.load();
  if (s) SessionRequestStop(*s);  // a render in progress gives up at once
  if (DsoundStreamStop(TakeStream())) {
    delete voice;
  } else {
    // The sound thread is stuck in the tune beyond the bounded wait: its session and
    // voice stay its own for as long as the process lives; the next tune gets new ones.
    session.store(nullptr);
    s = nullptr;
  }
  voice = nullptr;
  if (s) SessionStop(*s);
  paused.store(false);
}

}  // namespace

// playVRELMusicMem(music, length, track): unpacks the tune, runs its INIT for the track
// and returns; the sound thread plays it until stopVRELMusic. A tune that crashes or
// hangs in INIT is refused with its own result.
VREL_EXPORT int32_t VREL_CALL playVRELMusicMem(const void* music, int32_t length, int32_t track) {
  try {
    StopMusic();
    if (!music || length <= 0) return Finish(replay::kResultFailed);
    if (!session.load()) session.store(new ReplaySession);
    ReplaySession& s = *session.load();
    SndhStatus status = SessionOpen(s, static_cast<const uint8_t*>(music), size_t(length), track,
                                    kDsoundStreamRate);
    if (status != SndhStatus::Playing) return Finish(ResultOf(status));
    voice = new Voice{&s, {0, 0}};
    DsoundStream* started = DsoundStreamStart(Fill, voice);
    if (!started) {
      delete voice;
      voice = nullptr;
      return Finish(replay::kResultFailed);
    }
    StreamLock lock;
    stream = started;
    return Finish(replay::kResultOk);
  } catch (...) {
    return Finish(replay::kResultFailed);
  }
}

// The program reads no files: refused.
VREL_EXPORT int32_t VREL_CALL playVRELMusicFile(const char*, int32_t) {
  return Finish(replay::kResultFailed);
}

VREL_EXPORT int32_t VREL_CALL stopVRELMusic() {
  try {
    StopMusic();
  } catch (...) {
  }
  return Finish(replay::kResultOk);
}

VREL_EXPORT int32_t VREL_CALL setVRELVolume(int32_t value) {
  if (ReplaySession* s = session.load()) SessionSetVolume(*s, std::clamp(value, 0, 100));
  return Finish(replay::kResultOk);
}

// fadeOutVRELVolume(milliseconds): ramps the volume down to silence over that time.
VREL_EXPORT int32_t VREL_CALL fadeOutVRELVolume(int32_t milliseconds) {
  if (ReplaySession* s = session.load())
    SessionFadeOut(*s, uint32_t(std::clamp(milliseconds, 1, 60000)));
  return Finish(replay::kResultOk);
}

// The level of the sample DirectSound plays now, not of the one rendered last.
VREL_EXPORT int32_t VREL_CALL getVRELChannelVU(int32_t channel) {
  StreamLock lock;  // a stop (and the next open) waits for this read
  ReplaySession* s = session.load();
  if (!s || !stream || paused.load()) return 0;
  return SessionLevel(*s, channel, DsoundStreamPlayedFrames(stream));
}

// Pause and resume hold the DirectSound buffer itself, so they are heard at once.
VREL_EXPORT int32_t VREL_CALL pauseVRELMusic() {
  paused.store(true);
  StreamLock lock;
  DsoundStreamSetPaused(stream, true);
  return Finish(replay::kResultOk);
}

VREL_EXPORT int32_t VREL_CALL resumeVRELMusic() {
  paused.store(false);
  StreamLock lock;
  DsoundStreamSetPaused(stream, false);
  return Finish(replay::kResultOk);
}

// getVRELMusicInfo(field): 0 subtunes, 1 the track playing, 2 play calls per second,
// 3 whether a tune plays (1) or not (0); -1 for other fields or without a tune. From the
// thread that starts and stops the music.
VREL_EXPORT int32_t VREL_CALL getVRELMusicInfo(int32_t field) {
  ReplaySession* s = session.load();
  const bool playing = s && stream && SessionStatus(*s) == SndhStatus::Playing;
  if (field == 3) return playing ? 1 : 0;
  if (!playing) return replay::kResultFailed;
  switch (field) {
    case 0: return SessionInfo(*s).subtunes;
    case 1: return SessionSubtune(*s);
    case 2: return SessionInfo(*s).rate_hz;
    default: return replay::kResultFailed;
  }
}

VREL_EXPORT int32_t VREL_CALL getProcResult() { return last_result.load(); }

VREL_EXPORT int32_t VREL_CALL setDebugInfo(int32_t flags) {
  debug_flags.store(flags);
  return Finish(replay::kResultOk);
}

VREL_EXPORT int32_t VREL_CALL setQualityFilter(int32_t on) {
  smoothing.store(on != 0);
  return Finish(replay::kResultOk);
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

void ReplayExportsUnload() {
  DsoundStreamAbandon(TakeStream());
  delete voice;
  voice = nullptr;
  delete session.exchange(nullptr);
}
