#include "sndh_probe.h"

#include <algorithm>
#include <memory>

#include "st_machine.h"

using sndh::kStFaultStop;
using sndh::kStHeapStart;
using sndh::kStIdleLoop;
using sndh::kStLoadAddress;
using sndh::kStVblHz;
using sndh::M68kSetSr;
using sndh::StCall;
using sndh::StCallState;
using sndh::StInit;
using sndh::StMachine;
using sndh::StPendingCount;
using sndh::StRunUntil;
using sndh::StTakePending;

namespace {

constexpr uint32_t kEntryInit = 0, kEntryExit = 4, kEntryPlay = 8;
constexpr uint64_t kMaxInstructions = 1000000;

// The ST machine and the registers as the tune's writes left them. It stays where it
// was made: the machine's bus and its write hook point into it.
struct Probe {
  StMachine st;
  YmFrame ym;
};

void RecordWrite(void* user, uint64_t, int reg, uint8_t value) {
  YmFrame& ym = static_cast<Probe*>(user)->ym;
  ym.regs[reg] = value;
  if (reg == 13) ym.shape_written = true;
}

// Runs the machine to `cycle`, or one instruction on when it is there already, so
// that a call that has just returned is seen as finished.
bool RunUntil(Probe& p, uint64_t cycle, std::string* error) {
  StRunUntil(p.st, std::max(cycle, p.st.cpu.cycles + 1));
  if (p.st.call != StCallState::Faulted) return true;
  *error = "an exception between calls";
  return false;
}

// Calls the entry at `offset` of the tune and runs it to its return one instruction at
// a time, so that the count ends on the return itself. Interrupts stay masked during
// the call: the count is the tune's own, without the machine's handlers in it.
bool Call(Probe& p, uint32_t offset, uint32_t d0, uint64_t* cycles, std::string* error) {
  StMachine& st = p.st;
  // A handler running from the idle loop (a timer the tune set up) delays the call.
  for (uint64_t n = 0; !StCall(st, kStLoadAddress + offset, d0); ++n) {
    if (n == kMaxInstructions) {
      *error = "the machine never came back to its idle loop";
      return false;
    }
    if (!RunUntil(p, st.cpu.cycles + 1, error)) return false;
  }
  M68kSetSr(st.cpu, 0x2700);
  const uint64_t start = st.cpu.cycles;
  for (uint64_t n = 0; n < kMaxInstructions; ++n) {
    if (st.cpu.pc == kStIdleLoop) {
      *cycles = st.cpu.cycles - start;
      return true;
    }
    if (st.cpu.pc == kStFaultStop) {
      *error =
          "exception at about " + std::to_string(st.cpu.instr_pc - kStLoadAddress) + " in the file";
      return false;
    }
    if (st.cpu.halted) {
      *error = "the processor halted";
      return false;
    }
    StRunUntil(st, st.cpu.cycles + 1);
  }
  *error = "a call did not return within a million instructions";
  return false;
}

}  // namespace

SndhRun RunSndh(const std::vector<uint8_t>& sndh, int subtune, int frames) {
  SndhRun run;
  // As the player does: free RAM after the tune up to the heap.
  if (sndh.size() < 16 || sndh.size() > kStHeapStart - kStLoadAddress) {
    run.error = "not an SNDH image of a usable size";
    return run;
  }
  auto probe = std::make_unique<Probe>();
  Probe& p = *probe;
  StInit(p.st);
  p.st.ym_write_hook = RecordWrite;
  p.st.ym_write_user = &p;
  std::copy(sndh.begin(), sndh.end(), p.st.ram.begin() + kStLoadAddress);

  // PLAY at every VBL, as a 50 Hz tune is played; the machine idles in between.
  const double frame_cycles = p.st.cpu_hz / kStVblHz;
  if (!Call(p, kEntryInit, uint32_t(subtune), &run.init_cycles, &run.error)) return run;
  for (int f = 0; f < frames; ++f) {
    if (!RunUntil(p, uint64_t(frame_cycles * (f + 1)), &run.error)) return run;
    p.ym.shape_written = false;
    uint64_t cycles = 0;
    if (!Call(p, kEntryPlay, 0, &cycles, &run.error)) return run;
    run.max_play_cycles = std::max(run.max_play_cycles, cycles);
    run.frames.push_back(p.ym);
    StTakePending(p.st, StPendingCount(p.st));  // the sound is not wanted here
  }
  if (!RunUntil(p, uint64_t(frame_cycles * (frames + 1)), &run.error)) return run;
  p.ym.shape_written = false;
  uint64_t cycles = 0;
  if (!Call(p, kEntryExit, 0, &cycles, &run.error)) return run;
  run.after_exit = p.ym;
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
