#include "sndh_probe.h"

#include <algorithm>
#include <memory>

#include "sndh/sndh.h"

namespace {

// The lowest rate the library renders at: the sound is not wanted here.
constexpr uint32_t kSampleRate = 8000;

struct TuneCloser {
  void operator()(SndhTune* tune) const { SndhTuneClose(tune); }
};

// What the hooks gather while the tune plays: the registers as the writes leave them,
// and a frame of them as each PLAY returns.
struct Watch {
  SndhRun* run = nullptr;
  size_t wanted = 0;  // PLAY calls to record
  YmFrame ym;
  bool init_returned = false;
  bool exit_returned = false;
};

void RecordWrite(void* user, uint64_t, int reg, uint8_t value) {
  YmFrame& ym = static_cast<Watch*>(user)->ym;
  ym.regs[reg] = value;
  if (reg == 13) ym.shape_written = true;
}

void RecordReturn(void* user, SndhEntry entry, uint64_t, uint64_t cycles) {
  Watch& w = *static_cast<Watch*>(user);
  if (entry == kSndhEntryInit) {
    w.run->init_cycles = cycles;
    w.init_returned = true;
  } else if (entry == kSndhEntryPlay && w.run->frames.size() < w.wanted) {
    w.run->max_play_cycles = std::max(w.run->max_play_cycles, cycles);
    w.run->frames.push_back(w.ym);
  } else if (entry == kSndhEntryExit) {
    w.exit_returned = true;
  }
  w.ym.shape_written = false;  // each frame tells of its own call's writes
}

std::string WhyStopped(SndhTune* tune, SndhResult result) {
  const std::string why = SndhTuneStatusText(tune);
  if (result == kSndhHung) return "a call did not return in time: " + why;
  if (result == kSndhCrashed) return "an exception: " + why;
  return why.empty() ? SndhResultText(result) : why;
}

}  // namespace

SndhRun RunSndh(const std::vector<uint8_t>& sndh, int subtune, int frames) {
  SndhRun run;
  SndhTune* opened = nullptr;
  const SndhResult open = SndhTuneOpen(sndh.data(), sndh.size(), kSampleRate, &opened);
  const std::unique_ptr<SndhTune, TuneCloser> tune(opened);
  if (open == kSndhBadArgument || open == kSndhNotSndh || open == kSndhTooLarge) {
    run.error = "not an SNDH image of a usable size";
    return run;
  }
  if (open != kSndhOk) {
    run.error = SndhResultText(open);
    return run;
  }
  Watch watch;
  watch.run = &run;
  watch.wanted = static_cast<size_t>(std::max(frames, 0));
  SndhTuneSetRegisterHook(tune.get(), RecordWrite, &watch);
  SndhTuneSetCallHook(tune.get(), RecordReturn, &watch);
  SndhTuneSetLoops(tune.get(), 0, 0);  // on until stopped, whatever the tags say
  SndhResult result = SndhTuneStart(tune.get(), subtune);
  if (result != kSndhOk) {
    run.error = WhyStopped(tune.get(), result);
    return run;
  }
  // A quarter of a PLAY period at a time, so that no PLAY runs between the last one
  // recorded and EXIT.
  const int rate = std::max(1, SndhTunePlayRate(tune.get()));
  const size_t chunk = std::max<size_t>(1, kSampleRate / (4 * rate));
  std::vector<float> out(2 * chunk);
  while (!watch.init_returned || run.frames.size() < watch.wanted) {
    result = SndhTuneRender(tune.get(), out.data(), chunk);
    if (result != kSndhOk) {
      run.error = WhyStopped(tune.get(), result);
      return run;
    }
  }
  SndhTuneStop(tune.get());
  if (!watch.exit_returned) {
    run.error = "EXIT did not return in time";
    return run;
  }
  run.after_exit = watch.ym;
  run.ok = true;
  return run;
}

bool YmChannelAudible(const YmFrame& frame, int channel) {
  const bool tone = (frame.regs[7] & (1 << channel)) == 0;
  const bool noise = (frame.regs[7] & (8 << channel)) == 0;
  const uint8_t amplitude = frame.regs[8 + channel] & 0x1F;
  // With tone and noise both off the envelope still reaches the output.
  if (amplitude & 0x10) return true;
  return amplitude != 0 && (tone || noise);
}

int YmTonePeriod(const YmFrame& frame, int channel) {
  return (frame.regs[2 * channel + 1] & 0x0F) << 8 | frame.regs[2 * channel];
}
