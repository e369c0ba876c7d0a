#include "sndh_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ice.h"

namespace sndh {

namespace {

constexpr uint32_t kEntryInit = 0, kEntryExit = 4, kEntryPlay = 8;

uint64_t LimitCycles(const SndhPlayer& p, double seconds) {
  return uint64_t(p.st.cpu_hz * seconds);
}

// Calls an entry point from the idle loop; false when the machine is busy.
bool CallEntry(SndhPlayer& p, SndhEntry entry, uint32_t offset, uint32_t d0) {
  if (!StCall(p.st, p.st.tune_base + offset, d0)) return false;
  p.calling = true;
  p.calling_entry = entry;
  return true;
}

// Tells the call hook of the call that has come back since the last look.
void NoteReturn(SndhPlayer& p) {
  if (!p.calling || p.st.call != StCallState::Idle) return;
  p.calling = false;
  if (p.call_hook)
    p.call_hook(p.call_user, p.calling_entry, p.st.call_started,
                p.st.call_returned - p.st.call_started);
}

void Fail(SndhPlayer& p, SndhStatus why) {
  p.status = why;
  YmReset(p.st.ym);
  for (auto& level : p.levels) level.store(0, std::memory_order_relaxed);
}

// Runs the machine to `cycle` while calling PLAY at every tick once INIT has returned.
void RunTune(SndhPlayer& p, uint64_t cycle) {
  StMachine& st = p.st;
  while (p.status == SndhStatus::Playing && st.cpu.cycles < cycle) {
    if (p.stop_requested.load(std::memory_order_relaxed)) return;
    uint64_t tick = uint64_t(p.next_tick);
    StRunUntil(st, std::min(cycle, std::max(tick, st.cpu.cycles + 1)));

    if (st.call == StCallState::Faulted) return Fail(p, SndhStatus::Crashed);
    NoteReturn(p);
    if (st.call == StCallState::Running) {
      uint64_t ran = st.cpu.cycles - st.call_started;
      if (!p.init_done && ran > LimitCycles(p, kSndhInitLimitSeconds))
        return Fail(p, SndhStatus::InitHung);
      if (p.init_done && ran > LimitCycles(p, kSndhPlayLimitSeconds))
        return Fail(p, SndhStatus::PlayHung);
    } else {
      if (!p.init_done) p.last_play_cycle = st.cpu.cycles;  // the gap counts from INIT's end
      p.init_done = true;
      // PLAY calls start from the idle loop: a tune that overwrote it, or that keeps the
      // CPU busy elsewhere (an interrupt handler that never returns), is never called again.
      if (!StIdleLoopIntact(st)) return Fail(p, SndhStatus::IdleTaken);
      uint64_t gap = st.cpu.cycles - p.last_play_cycle;
      if (gap > LimitCycles(p, kSndhStarveLimitSeconds) + uint64_t(p.tick_period))
        return Fail(p, SndhStatus::PlayStarved);
    }
    if (st.cpu.cycles < uint64_t(p.next_tick)) continue;
    if (p.init_done && st.call == StCallState::Idle) {
      // A busy CPU (an interrupt handler running from the idle loop) defers the call a little.
      if (!CallEntry(p, SndhEntry::Play, kEntryPlay, 0)) {
        p.next_tick = double(st.cpu.cycles + 64);
        continue;
      }
      ++p.play_calls;
      p.last_play_cycle = st.cpu.cycles;
    }
    p.next_tick += p.tick_period;
  }
  // The last instruction may have run past `cycle`; the samples up to it are due anyway.
  StRenderUntil(st, cycle);
}

}  // namespace

const char* SndhStatusText(SndhStatus status) {
  switch (status) {
    case SndhStatus::Playing: return "playing";
    case SndhStatus::Stopped: return "stopped";
    case SndhStatus::BadPacking: return "ICE! data does not unpack";
    case SndhStatus::NotSndh: return "not an SNDH file";
    case SndhStatus::TooLarge: return "too large for the machine";
    case SndhStatus::InitHung: return "INIT did not return in time";
    case SndhStatus::PlayHung: return "PLAY did not return in time";
    case SndhStatus::Crashed: return "the tune crashed";
    case SndhStatus::IdleTaken: return "the tune overwrote the idle loop";
    case SndhStatus::PlayStarved: return "PLAY could not be called for a second";
  }
  return "?";
}

void SndhSetMuted(SndhPlayer& p, uint8_t muted) {
  p.muted = muted;
  p.st.ym.muted = muted & 7;
  p.st.ste.muted = (muted & 8) != 0;
}

SndhStatus SndhStart(SndhPlayer& p, const uint8_t* data, size_t size, int subtune,
                     uint32_t sample_rate) {
  p.status = SndhStatus::Stopped;
  p.init_done = false;
  p.calling = false;
  p.play_calls = 0;
  p.last_play_cycle = 0;
  p.stop_requested.store(false);
  for (auto& level : p.levels) level.store(0, std::memory_order_relaxed);
  p.info = SndhInfo{};

  // The tune is read before the machine is set up: its machine sets the clocks.
  std::vector<uint8_t> unpacked;
  SndhStatus problem = SndhStatus::Playing;
  if (!data) {
    problem = SndhStatus::NotSndh;
  } else {
    IceHeader header;
    IceStatus packed = IceReadHeader(data, size, &header);
    if (packed != IceStatus::BadMagic && packed != IceStatus::TooShort) {
      if (IceDepack(data, size, &unpacked) == IceStatus::Ok) {
        data = unpacked.data();
        size = unpacked.size();
      } else {
        problem = SndhStatus::BadPacking;
      }
    }
    if (problem == SndhStatus::Playing && !SndhParseTags(data, size, &p.info))
      problem = SndhStatus::NotSndh;
    // Keep free, zeroed RAM after the tune for drivers that build buffers there.
    if (problem == SndhStatus::Playing && size > kStHeapStart - kStLoadAddress)
      problem = SndhStatus::TooLarge;
  }
  const bool ste = p.machine == SndhMachine::FromTags
                       ? (problem != SndhStatus::Playing ? kStDefaultModel == StModel::kSte
                                                         : SndhWantsSte(p.info))
                       : p.machine == SndhMachine::Ste;
  p.st.model = ste ? StModel::kSte : StModel::kStPal;
  StInit(p.st, sample_rate);
  SndhSetMuted(p, p.muted);
  SndhOutputInit(
      p.output, p.st.sample_rate,
      p.raw_output ? StAudioCircuit::kNone : (ste ? StAudioCircuit::kSte : StAudioCircuit::kSt));
  if (problem != SndhStatus::Playing) return p.status = problem;

  std::copy(data, data + size, p.st.ram.begin() + kStLoadAddress);
  p.st.tune_base = kStLoadAddress;
  p.subtune = (subtune >= 1 && subtune <= p.info.subtunes) ? subtune : p.info.default_subtune;
  p.tick_period = p.st.cpu_hz / p.info.rate_hz;
  p.next_tick = p.tick_period;
  CallEntry(p, SndhEntry::Init, kEntryInit, uint32_t(p.subtune));
  return p.status = SndhStatus::Playing;
}

void SndhRenderStereo(SndhPlayer& p, float* out, size_t frames, float* voices) {
  StMachine& st = p.st;
  if (voices) st.voices = true;
  size_t done = 0;
  const auto silence = [&] {
    std::fill(out + 2 * done, out + 2 * frames, 0.0f);
    if (voices) std::fill(voices + 3 * done, voices + 3 * frames, 0.0f);
  };
  while (done < frames) {
    if (p.stop_requested.load(std::memory_order_relaxed)) {
      silence();
      return;
    }
    if (p.status != SndhStatus::Playing) {
      silence();
      StTakePending(st, StPendingCount(st));
      return;
    }
    if (StPendingCount(st) == 0) {
      // Run in slices of at most 1/100 s so the time limits are checked often.
      uint64_t want = std::min<uint64_t>(frames - done, st.sample_rate / 100 + 1);
      RunTune(p, StCycleOfSample(st, st.samples_rendered + want));
      continue;
    }
    const size_t take = std::min(frames - done, StPendingCount(st));
    const float* chip = StPendingData(st);
    if (st.ste.used) {
      // The STE's DMA sound and LMC1992 join the chip's output before the output stage.
      if (p.ste_mix.size() < 2 * take) p.ste_mix.resize(2 * take);
      for (size_t i = 0; i < take; ++i) p.ste_mix[2 * i] = p.ste_mix[2 * i + 1] = chip[i];
      SteSoundMix(st.ste, st.samples_rendered - StPendingCount(st), p.ste_mix.data(), take, 2);
      SndhOutputProcessStereo(p.output, p.ste_mix.data(), out + 2 * done, take);
    } else {
      SndhOutputProcess(p.output, chip, nullptr, out + 2 * done, take);
    }
    if (voices) {
      std::copy_n(StPendingVoices(st), 3 * take, voices + 3 * done);
      SndhOutputDelayVoices(p.output, voices + 3 * done, take);
    }
    StTakePending(st, take);
    done += take;
  }
  if (p.status == SndhStatus::Playing)
    for (int ch = 0; ch < 3; ++ch)
      p.levels[ch].store(YmChannelLevel(st.ym, ch), std::memory_order_relaxed);
}

void SndhRender(SndhPlayer& p, float* out, size_t count) {
  float frames[2 * 512];
  while (count) {
    size_t n = std::min<size_t>(count, 512);
    SndhRenderStereo(p, frames, n);
    for (size_t i = 0; i < n; ++i) out[i] = 0.5f * (frames[2 * i] + frames[2 * i + 1]);
    out += n;
    count -= n;
  }
}

void SndhRenderS16(SndhPlayer& p, int16_t* out, size_t count) {
  float buffer[512];
  while (count) {
    size_t n = std::min(count, sizeof buffer / sizeof buffer[0]);
    SndhRender(p, buffer, n);
    for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::lround(buffer[i] * 32767.0f));
    out += n;
    count -= n;
  }
}

int SndhChannelLevel(const SndhPlayer& p, int channel) {
  if (channel < 0 || channel > 2) return 0;
  return p.levels[channel].load(std::memory_order_relaxed);
}

void SndhRequestStop(SndhPlayer& p) { p.stop_requested.store(true); }

void SndhStop(SndhPlayer& p) {
  if (p.status == SndhStatus::Playing && p.init_done) {
    StMachine& st = p.st;
    uint64_t deadline = st.cpu.cycles + LimitCycles(p, kSndhExitLimitSeconds);
    // Let a PLAY in progress finish, then run EXIT, both within the one limit.
    while (st.call == StCallState::Running && st.cpu.cycles < deadline)
      StRunUntil(st, st.cpu.cycles + 1000);
    NoteReturn(p);
    if (st.call == StCallState::Idle && CallEntry(p, SndhEntry::Exit, kEntryExit, 0))
      while (st.call == StCallState::Running && st.cpu.cycles < deadline)
        StRunUntil(st, st.cpu.cycles + 1000);
    NoteReturn(p);
  }
  StTakePending(p.st, StPendingCount(p.st));
  Fail(p, SndhStatus::Stopped);
}

}  // namespace sndh
