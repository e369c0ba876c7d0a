// The C interface over the replay session: no C++ type or exception crosses it.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "replay_session.h"
#include "sndh/sndh.h"
#include "sndh_tags.h"

using sndh::kYmMaxSampleRate;
using sndh::kYmMinSampleRate;
using sndh::ReplaySession;
using sndh::SessionFadeOut;
using sndh::SessionFramesRendered;
using sndh::SessionLevel;
using sndh::SessionOpen;
using sndh::SessionRender;
using sndh::SessionSetPaused;
using sndh::SessionSetVolume;
using sndh::SessionStatus;
using sndh::SndhInfo;
using sndh::SndhPlayer;
using sndh::SndhStatus;

struct SndhTune {
  std::vector<uint8_t> data;
  uint32_t sample_rate = 44100;
  SndhInfo info;  // the tags, read at open
  ReplaySession session;
};

namespace {

constexpr uint32_t kLowestRate = kYmMinSampleRate, kHighestRate = kYmMaxSampleRate;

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

}  // namespace

extern "C" {

SndhResult SndhTuneOpen(const void* data, size_t size, uint32_t sample_rate, SndhTune** tune) {
  if (!tune) return kSndhBadArgument;
  *tune = nullptr;
  if (!data || sample_rate < kLowestRate || sample_rate > kHighestRate) return kSndhBadArgument;
  try {
    auto* t = new SndhTune;
    t->data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    t->sample_rate = sample_rate;
    // The runner's own start reads and checks the file; INIT waits for SndhTuneStart.
    auto check = std::make_unique<SndhPlayer>();
    const SndhStatus status = SndhStart(*check, t->data.data(), t->data.size(), 0, sample_rate);
    if (status != SndhStatus::Playing) {
      delete t;
      return ResultOf(status);
    }
    t->info = check->info;
    *tune = t;
    return kSndhOk;
  } catch (const std::bad_alloc&) {
    return kSndhNoMemory;
  } catch (...) {
    return kSndhNoMemory;
  }
}

void SndhTuneClose(SndhTune* tune) { delete tune; }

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

int SndhTuneSubtunes(const SndhTune* tune) { return tune ? tune->info.subtunes : 0; }
int SndhTuneDefaultSubtune(const SndhTune* tune) { return tune ? tune->info.default_subtune : 0; }
int SndhTunePlayRate(const SndhTune* tune) { return tune ? tune->info.rate_hz : 0; }

int SndhTuneSeconds(const SndhTune* tune, int subtune) {
  if (!tune || subtune < 1 || size_t(subtune) > tune->info.seconds.size()) return 0;
  return tune->info.seconds[size_t(subtune - 1)];
}

SndhResult SndhTuneStart(SndhTune* tune, int subtune) {
  if (!tune) return kSndhBadArgument;
  try {
    return ResultOf(SessionOpen(tune->session, tune->data.data(), tune->data.size(), subtune,
                                tune->sample_rate));
  } catch (...) {
    return kSndhNoMemory;
  }
}

SndhResult SndhTuneRender(SndhTune* tune, float* out, size_t frames) {
  if (!tune || (!out && frames)) return kSndhBadArgument;
  try {
    SessionRender(tune->session, out, frames);
  } catch (...) {
    return kSndhNoMemory;
  }
  return ResultOf(SessionStatus(tune->session));
}

int SndhTuneLevel(const SndhTune* tune, int channel, uint64_t played_frame) {
  return tune ? SessionLevel(tune->session, channel, played_frame) : 0;
}

uint64_t SndhTuneFramesRendered(const SndhTune* tune) {
  return tune ? SessionFramesRendered(tune->session) : 0;
}

void SndhTuneSetVolume(SndhTune* tune, int percent) {
  if (tune) SessionSetVolume(tune->session, percent);
}

void SndhTuneFadeOut(SndhTune* tune, uint32_t milliseconds) {
  if (tune) SessionFadeOut(tune->session, milliseconds);
}

void SndhTuneSetPaused(SndhTune* tune, int paused) {
  if (tune) SessionSetPaused(tune->session, paused != 0);
}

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
  }
  return "unknown result";
}

}  // extern "C"
