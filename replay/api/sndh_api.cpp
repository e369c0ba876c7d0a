// The C interface over the replay session: no C++ type or exception crosses it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ice.h"
#include "replay_session.h"
#include "sndh/sndh.h"
#include "sndh_tags.h"

using sndh::IceDepack;
using sndh::IcePack;
using sndh::IceReadHeader;
using sndh::IceStatus;
using sndh::kYmMaxSampleRate;
using sndh::kYmMinSampleRate;
using sndh::ReplaySession;
using sndh::SndhInfo;
using sndh::SndhPlayer;
using sndh::SndhStatus;

// One opened tune. It holds its own copy of the file's bytes and the tags read at open. It also
// holds the replay session that plays one sub-tune at a time, and the settings (machine, mutes,
// raw output, loops, fade) that each start applies to that session again.
struct SndhTune {
  std::vector<uint8_t> data;  // as given (packed or not)
  uint32_t sample_rate = 44100;
  SndhInfo info;  // the tags, read at open
  bool packed = false;
  // The ICE header's unpacked length when packed, else the size of the file as given.
  size_t unpacked_size = 0;
  ReplaySession session;
  // Read only by Restart and SndhTuneMachineModel, so a change takes effect at the next start.
  SndhMachine machine = kSndhMachineFromTags;
  // Mask of muted channels, kept to the low four bits. It is applied to the session at once and
  // again at every start.
  uint8_t muted = 0;
  bool raw_output = false;

  // How long the sub-tune plays: its length times the loops, the end fading.
  int loops = 1;
  uint32_t end_fade_ms = 0;
  uint32_t fallback_ms = 0;
  uint64_t end_frame = 0;  // in tune frames; 0: no end
  // Tune frame where the end's fade begins: end_frame minus the fade's length, or 0 when the fade
  // is as long as the end or longer.
  uint64_t fade_frame = 0;
  bool fade_started = false;
  bool ended = false;
  // Stream frames of the sessions before a backward seek restarted the tune (read by
  // the level and frame calls of other threads).
  std::atomic<uint64_t> stream_base{0};
  std::atomic<bool> stop_requested{false};  // set by any thread, cleared by a start
  // Backing store for the pointer SndhTuneStatusText returns.
  std::string status_text;
  SndhCallHook call_hook = nullptr;  // the caller's, told through CallReturned
  void* call_user = nullptr;
  std::vector<float> scratch;  // stereo float frames for the other sample formats
};

namespace {

// The accepted output rates are the YM emulation's limits; SndhTuneOpen refuses any rate outside
// them.
constexpr uint32_t kLowestRate = kYmMinSampleRate, kHighestRate = kYmMaxSampleRate;

// All four hang kinds collapse into kSndhHung. A value outside the listed cases gives
// kSndhStopped.
SndhResult ResultOf(SndhStatus status) {
  switch (status) {
    case SndhStatus::Playing: return kSndhOk;
    case SndhStatus::Stopped: return kSndhStopped;
    case SndhStatus::BadPacking: return kSndhBadPacking;
    case SndhStatus::NotSndh: return kSndhNotSndh;
    case SndhStatus::TooLarge: return kSndhTooLarge;
    case SndhStatus::InitHung:
    case SndhStatus::PlayHung:
    case SndhStatus::IdleTaken:
    case SndhStatus::PlayStarved: return kSndhHung;
    case SndhStatus::Crashed: return kSndhCrashed;
  }
  return kSndhStopped;
}

// kSndhMachineFromTags and any unlisted value map to the library's FromTags.
sndh::SndhMachine MachineOf(SndhMachine machine) {
  switch (machine) {
    case kSndhMachineSt: return sndh::SndhMachine::St;
    case kSndhMachineSte: return sndh::SndhMachine::Ste;
    case kSndhMachineFromTags: break;
  }
  return sndh::SndhMachine::FromTags;
}

// Sub-tunes are numbered from 1 up to the tag count; a null tune has none.
bool HasSubtune(const SndhTune* tune, int subtune) {
  return tune && subtune >= 1 && subtune <= tune->info.subtunes;
}

// The sub-tune's length in frames at the tune's rate (0 unknown): TIME, else FRMS.
uint64_t LengthFrames(const SndhTune& t, int subtune) {
  // TIME seconds win over FRMS play calls. At 44100 Hz, 120 seconds gives 5292000 frames, and 3000
  // calls at 50 Hz give round(3000*44100/50) = 2646000.
  const size_t index = size_t(subtune - 1);
  if (index < t.info.seconds.size() && t.info.seconds[index] > 0)
    return uint64_t(t.info.seconds[index]) * t.sample_rate;
  if (index < t.info.frames.size() && t.info.frames[index] > 0 && t.info.rate_hz > 0)
    return uint64_t(std::llround(double(t.info.frames[index]) * t.sample_rate / t.info.rate_hz));
  return 0;
}

// Truncates; e.g. 1500 ms at 44100 Hz is 1500*44100/1000 = 66150 frames.
uint64_t FramesOfMs(const SndhTune& t, uint64_t ms) { return ms * t.sample_rate / 1000; }

// The end and the fade's start for the sub-tune playing, from the loops asked for.
void PlaceEnd(SndhTune& t) {
  // With no sub-tune started, or loops at 0, end_frame is 0, meaning no end. An unknown length
  // with loops falls back to fallback_ms, without multiplying by loops, and a fallback of 0 again
  // means no end. Example: a length of 2646000, 2 loops and a 5000 ms fade give an end at 5292000
  // and a fade start at 5292000 - 220500 = 5071500.
  const int subtune = sndh::SessionSubtune(t.session);
  const uint64_t length = subtune && t.loops > 0 ? LengthFrames(t, subtune) : 0;
  t.end_frame = length * uint64_t(t.loops);
  if (subtune && t.loops > 0 && !length) t.end_frame = FramesOfMs(t, t.fallback_ms);
  const uint64_t fade = uint64_t(t.end_fade_ms) * t.sample_rate / 1000;
  t.fade_frame = t.end_frame > fade ? t.end_frame - fade : 0;
}

// Renders `frames` stereo float frames, stopping the sound at the end and starting
// the end's fade on its frame.
SndhResult RenderStereo(SndhTune& t, float* out, size_t frames, float* voices) {
  // Renders in pieces so that neither the end nor the fade's start falls inside one. Each piece
  // stops at whichever comes first. With 1000 frames left before the fade and 4096 asked, the
  // first piece is 1000 frames, the fade then starts, and the remaining 3096 follow.
  while (frames) {
    size_t n = frames;
    if (t.end_frame) {
      const uint64_t at = sndh::SessionTuneFrames(t.session);
      if (at >= t.end_frame) t.ended = true;
      if (t.ended) {
        // Once ended, the rest of the buffer is zeroed (voices hold three floats per frame) and
        // kSndhEnded is returned. This repeats until Restart clears `ended`.
        std::fill(out, out + 2 * frames, 0.0f);
        if (voices) std::fill(voices, voices + 3 * frames, 0.0f);
        return kSndhEnded;
      }
      n = size_t(std::min<uint64_t>(n, t.end_frame - at));
      if (!t.fade_started && t.end_fade_ms) {
        if (at >= t.fade_frame) {
          // The fade lasts the time left to the end, not end_fade_ms, so a fade reached late
          // (after a seek) still finishes on the end. For example, 220500 frames left at 44100 Hz
          // gives 5000 ms.
          sndh::SessionFadeOut(t.session, uint32_t((t.end_frame - at) * 1000 / t.sample_rate));
          t.fade_started = true;
        } else {
          n = size_t(std::min<uint64_t>(n, t.fade_frame - at));
        }
      }
    }
    sndh::SessionRender(t.session, out, n, voices);
    out += 2 * n;
    if (voices) voices += 3 * n;
    frames -= n;
  }
  // A stop asked from any thread outranks both the end and the session's own status.
  if (t.stop_requested.load()) return kSndhStopped;
  // Marks the end when this call reached it exactly, so the caller learns of it now rather than on
  // the next call.
  if (t.end_frame && sndh::SessionTuneFrames(t.session) >= t.end_frame) t.ended = true;
  return t.ended ? kSndhEnded : ResultOf(sndh::SessionStatus(t.session));
}

// Clamping before scaling makes out-of-range samples saturate. 0.5 gives lround(16383.5) = 16384,
// and 1.3 gives 32767.
int16_t ToInt16(float sample) {
  return int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// The library's call hook, handed on to the caller's in the C API's terms.
static_assert(int(sndh::SndhEntry::Init) == kSndhEntryInit &&
              int(sndh::SndhEntry::Exit) == kSndhEntryExit &&
              int(sndh::SndhEntry::Play) == kSndhEntryPlay);
// `user` is the SndhTune given in SndhTuneSetCallHook. Its hook and user are read on every call,
// so setting them again replaces them.
void CallReturned(void* user, sndh::SndhEntry entry, uint64_t cycle, uint64_t cycles) {
  const SndhTune& t = *static_cast<const SndhTune*>(user);
  if (t.call_hook) t.call_hook(t.call_user, static_cast<SndhEntry>(entry), cycle, cycles);
}

// Starts the sub-tune afresh with the tune's settings, keeping pause and the hook.
SndhResult Restart(SndhTune& t, int subtune) {
  // Settings reach the session before SessionOpen so the new start uses them. The end, fade and
  // stop flags are cleared so that an earlier end or stop does not silence the new start. PlaceEnd
  // comes after the open because it reads the session's sub-tune. stream_base is left to the
  // caller.
  sndh::SessionSetMachine(t.session, MachineOf(t.machine));
  sndh::SessionSetMuted(t.session, t.muted);
  sndh::SessionSetRawOutput(t.session, t.raw_output);
  t.ended = false;
  t.fade_started = false;
  t.stop_requested.store(false);
  const SndhResult result = ResultOf(
      sndh::SessionOpen(t.session, t.data.data(), t.data.size(), subtune, t.sample_rate));
  PlaceEnd(t);
  return result;
}

SndhResult CopyOut(const std::vector<uint8_t>& bytes, void** out, size_t* out_size) {
  // At least one byte is allocated, because malloc(0) may return null; an empty result still gets
  // a buffer for SndhFree.
  void* buffer = std::malloc(std::max<size_t>(1, bytes.size()));
  if (!buffer) return kSndhNoMemory;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  *out = buffer;
  *out_size = bytes.size();
  return kSndhOk;
}

}  // namespace

extern "C" {

uint32_t SndhVersion(void) { return SNDH_VERSION; }

SndhResult SndhTuneOpen(const void* data, size_t size, uint32_t sample_rate, SndhTune** tune) {
  // *tune is nulled before the other checks, so every failure leaves null there.
  if (!tune) return kSndhBadArgument;
  *tune = nullptr;
  if (!data || sample_rate < kLowestRate || sample_rate > kHighestRate) return kSndhBadArgument;
  try {
    // Owned here until handed out, so that a throw on the way frees it.
    auto t = std::make_unique<SndhTune>();
    t->data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    t->sample_rate = sample_rate;
    // The runner's own start reads and checks the file; INIT waits for SndhTuneStart.
    auto check = std::make_unique<SndhPlayer>();
    // A separate player parses and checks the file without running INIT. Its tags are copied into
    // the tune, and the player is freed on every return.
    const SndhStatus status = SndhStart(*check, t->data.data(), t->data.size(), 0, sample_rate);
    if (status != SndhStatus::Playing) return ResultOf(status);
    t->info = check->info;
    sndh::IceHeader header;
    const IceStatus ice = IceReadHeader(t->data.data(), t->data.size(), &header);
    // Any header result other than bad magic or too short counts as packed.
    t->packed = ice != IceStatus::BadMagic && ice != IceStatus::TooShort;
    t->unpacked_size = t->packed ? header.unpacked_length : t->data.size();
    *tune = t.release();
    return kSndhOk;
  } catch (...) {
    return kSndhNoMemory;
  }
}

// Deleting null does nothing, so closing a null tune is allowed.
void SndhTuneClose(SndhTune* tune) { delete tune; }

// Unknown names and null arguments give an empty string, never null. The pointers returned live in
// the tune's tags and stay valid until the tune is closed.
const char* SndhTuneTag(const SndhTune* tune, const char* name) {
  if (!tune || !name) return "";
  const SndhInfo& i = tune->info;
  const struct {
    const char* name;
    const std::string* value;
  } kTags[] = {{"title", &i.title},         {"composer", &i.composer}, {"ripper", &i.ripper},
               {"converter", &i.converter}, {"year", &i.year},         {"flags", &i.flags}};
  for (const auto& tag : kTags)
    if (std::strcmp(tag.name, name) == 0) return tag.value->c_str();
  return "";
}

// Each of these getters returns 0 for a null tune.
int SndhTuneSubtunes(const SndhTune* tune) { return tune ? tune->info.subtunes : 0; }
int SndhTuneDefaultSubtune(const SndhTune* tune) { return tune ? tune->info.default_subtune : 0; }
int SndhTunePlayRate(const SndhTune* tune) { return tune ? tune->info.rate_hz : 0; }
char SndhTuneTimer(const SndhTune* tune) { return tune ? tune->info.timer : 0; }
int SndhTuneIsPacked(const SndhTune* tune) { return tune && tune->packed; }
size_t SndhTuneUnpackedSize(const SndhTune* tune) { return tune ? tune->unpacked_size : 0; }

const char* SndhTuneSubtuneName(const SndhTune* tune, int subtune) {
  // A sub-tune beyond the names list gives an empty string.
  if (!HasSubtune(tune, subtune) || size_t(subtune) > tune->info.names.size()) return "";
  return tune->info.names[size_t(subtune - 1)].c_str();
}

int SndhTuneSeconds(const SndhTune* tune, int subtune) {
  if (!tune || subtune < 1 || size_t(subtune) > tune->info.seconds.size()) return 0;
  return tune->info.seconds[size_t(subtune - 1)];
}

uint32_t SndhTunePlayCalls(const SndhTune* tune, int subtune) {
  if (!tune || subtune < 1 || size_t(subtune) > tune->info.frames.size()) return 0;
  return uint32_t(tune->info.frames[size_t(subtune - 1)]);
}

// TIME first, else FRMS at the tag's rate; e.g. 3000 calls at 50 Hz give 60000 ms. Both unknown
// gives 0.
uint32_t SndhTuneLengthMs(const SndhTune* tune, int subtune) {
  if (!HasSubtune(tune, subtune)) return 0;
  const int seconds = SndhTuneSeconds(tune, subtune);
  if (seconds > 0) return uint32_t(seconds) * 1000;
  const uint32_t calls = SndhTunePlayCalls(tune, subtune);
  if (calls > 0 && tune->info.rate_hz > 0)
    return uint32_t(std::llround(double(calls) * 1000 / tune->info.rate_hz));
  return 0;
}

void SndhTuneSetMachine(SndhTune* tune, SndhMachine machine) {
  if (tune) tune->machine = machine;
}

void SndhTuneSetRawOutput(SndhTune* tune, int raw) {
  if (tune) tune->raw_output = raw != 0;
}

// While a sub-tune is started, the model is read back from the session's clocks: an STE YM clock
// means STE, anything else ST. Before a start, an explicit setting wins, else the tags decide.
SndhMachine SndhTuneMachineModel(const SndhTune* tune) {
  if (!tune) return kSndhMachineFromTags;
  if (sndh::SessionSubtune(tune->session))
    return sndh::SessionClocks(tune->session).ym_hz == sndh::StClocksOf(sndh::StModel::kSte).ym_hz
               ? kSndhMachineSte
               : kSndhMachineSt;
  if (tune->machine != kSndhMachineFromTags) return tune->machine;
  return sndh::SndhWantsSte(tune->info) ? kSndhMachineSte : kSndhMachineSt;
}

// A null tune reaches the tags path and so gets ST PAL clocks.
void SndhTuneClocks(const SndhTune* tune, double* cpu_hz, uint32_t* ym_hz) {
  const sndh::StClocks clocks =
      sndh::StClocksOf(SndhTuneMachineModel(tune) == kSndhMachineSte ? sndh::StModel::kSte
                                                                       : sndh::StModel::kStPal);
  if (cpu_hz) *cpu_hz = clocks.cpu_hz;
  if (ym_hz) *ym_hz = clocks.ym_hz;
}

// Sub-tune 0 passes the check and is handed to the session as is. Zeroing stream_base restarts the
// frame count that SndhTuneFramesRendered and SndhTuneLevel use.
SndhResult SndhTuneStart(SndhTune* tune, int subtune) {
  if (!tune || (subtune != 0 && !HasSubtune(tune, subtune))) return kSndhBadArgument;
  try {
    tune->stream_base = 0;
    return Restart(*tune, subtune);
  } catch (...) {
    return kSndhNoMemory;
  }
}

int SndhTuneCurrentSubtune(const SndhTune* tune) {
  return tune ? sndh::SessionSubtune(tune->session) : 0;
}

// Clearing end_frame drops the end, so renders after a stop no longer return kSndhEnded from an
// old end.
void SndhTuneStop(SndhTune* tune) {
  if (!tune) return;
  try {
    sndh::SessionStop(tune->session);
  } catch (...) {
    // EXIT could not run; the tune is silent all the same.
  }
  tune->end_frame = 0;
}

SndhResult SndhTuneRender(SndhTune* tune, float* out, size_t frames) {
  // A null buffer is accepted only with zero frames.
  if (!tune || (!out && frames)) return kSndhBadArgument;
  try {
    return RenderStereo(*tune, out, frames, nullptr);
  } catch (...) {
    return kSndhNoMemory;
  }
}

SndhResult SndhTuneRenderVoices(SndhTune* tune, float* out, float* voices, size_t frames) {
  if (!tune || ((!out || !voices) && frames)) return kSndhBadArgument;
  try {
    return RenderStereo(*tune, out, frames, voices);
  } catch (...) {
    return kSndhNoMemory;
  }
}

// Stereo float goes straight through. Other formats render in chunks of at most 4096 frames into
// scratch, which stays at its largest size. Mono averages left and right: 0.4 and 0.2 give 0.3, or
// 9830 as int16.
SndhResult SndhTuneRenderSamples(SndhTune* tune, void* out, size_t frames, int channels,
                                 SndhSampleFormat format) {
  if (!tune || (!out && frames) || (channels != 1 && channels != 2) ||
      (format != kSndhFloat32 && format != kSndhInt16))
    return kSndhBadArgument;
  if (channels == 2 && format == kSndhFloat32)
    return SndhTuneRender(tune, static_cast<float*>(out), frames);
  try {
    // Only the last chunk's result is returned. An end or a stop request persists, so every later
    // chunk repeats it.
    SndhResult result = kSndhOk;
    constexpr size_t kChunk = 4096;
    for (size_t done = 0; done < frames;) {
      const size_t n = std::min(kChunk, frames - done);
      tune->scratch.resize(2 * n);
      result = RenderStereo(*tune, tune->scratch.data(), n, nullptr);
      const float* in = tune->scratch.data();
      if (format == kSndhFloat32) {
        float* f = static_cast<float*>(out) + done;
        for (size_t i = 0; i < n; ++i) f[i] = 0.5f * (in[2 * i] + in[2 * i + 1]);
      } else if (channels == 1) {
        int16_t* s = static_cast<int16_t*>(out) + done;
        for (size_t i = 0; i < n; ++i) s[i] = ToInt16(0.5f * (in[2 * i] + in[2 * i + 1]));
      } else {
        // Stereo int16 holds two samples per frame, so its offset is twice `done`.
        int16_t* s = static_cast<int16_t*>(out) + 2 * done;
        for (size_t i = 0; i < 2 * n; ++i) s[i] = ToInt16(in[i]);
      }
      done += n;
    }
    return result;
  } catch (...) {
    return kSndhNoMemory;
  }
}

// Negative loops count as 0, which removes the end. The change applies mid-play, since PlaceEnd
// reads the session's current sub-tune.
void SndhTuneSetLoops(SndhTune* tune, int loops, uint32_t fade_ms) {
  if (!tune) return;
  tune->loops = std::max(0, loops);
  tune->end_fade_ms = fade_ms;
  PlaceEnd(*tune);
}

// Used only when the sub-tune's length is unknown; e.g. 180000 ms at 44100 Hz ends at frame
// 7938000.
void SndhTuneSetFallbackLength(SndhTune* tune, uint32_t ms) {
  if (!tune) return;
  tune->fallback_ms = ms;
  PlaceEnd(*tune);
}

// An end of 5292000 frames at 44100 Hz gives 120000 ms; 0 means no end.
uint64_t SndhTuneEndMs(const SndhTune* tune) {
  return tune && tune->sample_rate ? tune->end_frame * 1000 / tune->sample_rate : 0;
}

// The position since the sub-tune's latest start, which a backward seek resets.
// SndhTuneFramesRendered is not reset.
uint64_t SndhTuneTell(const SndhTune* tune) {
  if (!tune || !tune->sample_rate) return 0;
  return sndh::SessionTuneFrames(tune->session) * 1000 / tune->sample_rate;
}

// The target is clamped to the end, so a seek past it lands there and returns kSndhEnded.
// SessionSkip is given frames forward from the current place, so a backward target first restarts
// the sub-tune.
SndhResult SndhTuneSeek(SndhTune* tune, uint64_t ms) {
  if (!tune) return kSndhBadArgument;
  const int subtune = sndh::SessionSubtune(tune->session);
  if (!subtune) return ResultOf(sndh::SessionStatus(tune->session));
  try {
    uint64_t target = FramesOfMs(*tune, ms);
    if (tune->end_frame) target = std::min(target, tune->end_frame);
    if (target < sndh::SessionTuneFrames(tune->session)) {
      // Back: the tune starts again, the stream frames go on counting.
      const uint64_t stream = SndhTuneFramesRendered(tune);
      const bool paused = sndh::SessionPaused(tune->session);
      const SndhResult restarted = Restart(*tune, subtune);
      tune->stream_base = stream;
      sndh::SessionSetPaused(tune->session, paused);
      if (restarted != kSndhOk) return restarted;
    }
    sndh::SessionSkip(tune->session, target - sndh::SessionTuneFrames(tune->session));
    // A fade that belongs before the new place has happened: the sound resumes faded.
    tune->fade_started = false;
    if (tune->end_frame && target >= tune->end_frame) tune->ended = true;
    if (tune->ended) return kSndhEnded;
    return ResultOf(sndh::SessionStatus(tune->session));
  } catch (...) {
    return kSndhNoMemory;
  }
}

// Frames produced since SndhTuneStart, across backward seeks: the base plus this session's count.
uint64_t SndhTuneFramesRendered(const SndhTune* tune) {
  return tune ? tune->stream_base + sndh::SessionFramesRendered(tune->session) : 0;
}

// played_frame counts stream frames. Frames before the base give 0, and others become
// session-relative; e.g. base 100000 and frame 100500 give session frame 500.
int SndhTuneLevel(const SndhTune* tune, int channel, uint64_t played_frame) {
  if (!tune) return 0;
  const uint64_t base = tune->stream_base.load();
  if (played_frame < base) return 0;
  return sndh::SessionLevel(tune->session, channel, played_frame - base);
}

void SndhTuneSetVolume(SndhTune* tune, int percent) {
  if (tune) sndh::SessionSetVolume(tune->session, percent);
}

void SndhTuneFadeOut(SndhTune* tune, uint32_t milliseconds) {
  if (tune) sndh::SessionFadeOut(tune->session, milliseconds);
}

void SndhTuneSetPaused(SndhTune* tune, int paused) {
  if (tune) sndh::SessionSetPaused(tune->session, paused != 0);
}

int SndhTuneIsPaused(const SndhTune* tune) { return tune && sndh::SessionPaused(tune->session); }

// Only four channel bits are kept; e.g. 0x13 gives 3. They are stored so that later starts keep
// them.
void SndhTuneSetMuted(SndhTune* tune, unsigned channels) {
  if (!tune) return;
  tune->muted = uint8_t(channels & 15);
  sndh::SessionSetMutedNow(tune->session, tune->muted);
}

// Combines kSndhDmaPlayed and kSndhDmaStereo as bits; a null tune gives 0.
int SndhTuneDmaUse(const SndhTune* tune) {
  if (!tune) return 0;
  const sndh::DmaUse use = sndh::SessionDmaUse(tune->session);
  return (use.played ? kSndhDmaPlayed : 0) | (use.stereo ? kSndhDmaStereo : 0);
}

// The flag makes renders return kSndhStopped and the status text read "stopped" until a start or a
// backward seek clears it.
void SndhTuneRequestStop(SndhTune* tune) {
  if (!tune) return;
  tune->stop_requested.store(true);
  sndh::SessionRequestStop(tune->session);
}

void SndhTuneSetRegisterHook(SndhTune* tune, SndhRegisterHook hook, void* user) {
  if (tune) {
    try {
      sndh::SessionWatchYm(tune->session, hook, user);
    } catch (...) {
      // No room for the machine: the hook waits for the start, which reports it.
    }
  }
}

// A null hook clears the session's watch. The tune is the user CallReturned receives, so hook and
// user are stored before the watch is set.
void SndhTuneSetCallHook(SndhTune* tune, SndhCallHook hook, void* user) {
  if (!tune) return;
  tune->call_hook = hook;
  tune->call_user = user;
  try {
    sndh::SessionWatchCalls(tune->session, hook ? CallReturned : nullptr, tune);
  } catch (...) {
    // No room for the machine: the hook waits for the start, which reports it.
  }
}

// Returns nonzero when a fault vector is recorded. A null tune or null `fault` is accepted.
int SndhTuneGetFault(const SndhTune* tune, SndhFault* fault) {
  const sndh::TuneFault f = tune ? sndh::SessionFault(tune->session) : sndh::TuneFault{};
  if (fault) *fault = SndhFault{f.vector, f.pc};
  return f.vector != 0;
}

const char* SndhFaultName(int vector) { return sndh::TuneFaultName(vector); }

// The text lives in the tune and is overwritten by the next call, so a caller who keeps it must
// copy it. While playing, an empty string means normal play. If building the text throws, the
// fixed result text is returned instead.
const char* SndhTuneStatusText(SndhTune* tune) {
  if (!tune) return "";
  const SndhStatus status = sndh::SessionStatus(tune->session);
  try {
    switch (status) {
      case SndhStatus::Playing:
        tune->status_text = tune->stop_requested ? "stopped" : tune->ended ? "ended" : "";
        break;
      case SndhStatus::InitHung: tune->status_text = "the tune's INIT hung"; break;
      case SndhStatus::PlayHung: tune->status_text = "the tune's PLAY hung"; break;
      case SndhStatus::Crashed: {
        const sndh::TuneFault fault = sndh::SessionFault(tune->session);
        char where[96];
        // snprintf truncates a fault name too long for the buffer rather than overrunning it.
        std::snprintf(where, sizeof where, "the tune crashed at PC $%06X: %s",
                      unsigned(fault.pc), sndh::TuneFaultName(fault.vector));
        tune->status_text = where;
        break;
      }
      default: tune->status_text = sndh::SndhStatusText(status); break;
    }
  } catch (...) {
    return SndhResultText(ResultOf(status));
  }
  return tune->status_text.c_str();
}

// Data that already has a readable ICE header is refused as bad packing. The result is malloc'd
// and must be freed with SndhFree.
SndhResult SndhIcePack(const void* data, size_t size, void** out, size_t* out_size) {
  if (!data || !out || !out_size) return kSndhBadArgument;
  try {
    const auto* bytes = static_cast<const uint8_t*>(data);
    sndh::IceHeader header;
    if (IceReadHeader(bytes, size, &header) == IceStatus::Ok) return kSndhBadPacking;
    std::vector<uint8_t> packed;
    if (IcePack(bytes, size, &packed) != IceStatus::Ok) return kSndhBadPacking;
    return CopyOut(packed, out, out_size);
  } catch (...) {
    return kSndhNoMemory;
  }
}

// The unpacked bytes are malloc'd and must be freed with SndhFree.
SndhResult SndhIceUnpack(const void* data, size_t size, void** out, size_t* out_size) {
  if (!data || !out || !out_size) return kSndhBadArgument;
  try {
    std::vector<uint8_t> plain;
    if (IceDepack(static_cast<const uint8_t*>(data), size, &plain) != IceStatus::Ok)
      return kSndhBadPacking;
    return CopyOut(plain, out, out_size);
  } catch (...) {
    return kSndhNoMemory;
  }
}

void SndhFree(void* buffer) { std::free(buffer); }

// Values outside the enum give "unknown result", never null.
const char* SndhResultText(SndhResult result) {
  switch (result) {
    case kSndhOk: return "ok";
    case kSndhBadArgument: return "bad argument";
    case kSndhNotSndh: return "not an SNDH file";
    case kSndhBadPacking: return "bad ICE! packing";
    case kSndhTooLarge: return "too large";
    case kSndhCrashed: return "the tune crashed";
    case kSndhHung: return "the tune hung";
    case kSndhNoMemory: return "out of memory";
    case kSndhStopped: return "stopped";
    case kSndhEnded: return "ended";
  }
  return "unknown result";
}

}  // extern "C"
