// The TOS calls SNDH drivers make, answered by the host. The trap vectors point at
// places in low RAM that hold an RTE; the machine calls StTosTrap when the CPU
// arrives there, before the RTE runs. Unknown calls return 0 and change nothing.
#include <algorithm>

#include "st_machine.h"

namespace sndh {

namespace {

constexpr uint16_t kXbiosSupexec = 38, kXbiosXbtimer = 31, kXbiosJdisint = 26, kXbiosJenabint = 27,
                   kXbiosGiaccess = 28, kXbiosOffgibit = 29, kXbiosOngibit = 30, kXbiosPhysbase = 2,
                   kXbiosLogbase = 3, kXbiosRandom = 17, kXbiosKbdvbase = 34;
constexpr uint16_t kGemdosSuper = 0x20, kGemdosMalloc = 0x48, kGemdosVersion = 0x30;
constexpr uint16_t kBiosSetexc = 5, kBiosTickcal = 6;
constexpr uint32_t kKbdVectors = 0x780;

struct TrapFrame {
  uint16_t sr;    // the caller's status register
  uint32_t pc;    // where the caller continues
  uint32_t args;  // address of the function number on the caller's stack
};

TrapFrame ReadFrame(const StMachine& st) {
  TrapFrame f;
  uint32_t sp = st.cpu.a[7];
  f.sr = StPeek16(st, sp);
  f.pc = StPeek32(st, sp + 2);
  f.args = (f.sr & M68K_S) ? sp + 6 : st.cpu.usp;
  return f;
}

uint32_t Gemdos(StMachine& st, const TrapFrame& f, uint16_t fn) {
  switch (fn) {
    case kGemdosMalloc: {
      uint32_t size = StPeek32(st, f.args + 2);
      uint32_t free = kStScreen - st.heap_next;
      if (size == 0xFFFFFFFF) return free;
      size = (size + 1) & ~1u;
      if (size > free) return 0;
      uint32_t block = st.heap_next;
      st.heap_next += size;
      return block;
    }
    case kGemdosVersion: return 0x1500;
    default: return 0;
  }
}

uint32_t Bios(StMachine& st, const TrapFrame& f, uint16_t fn) {
  switch (fn) {
    case kBiosSetexc: {
      uint32_t at = uint32_t(StPeek16(st, f.args + 2) & 0xFF) * 4;
      uint32_t vector = StPeek32(st, f.args + 4);
      uint32_t old = StPeek32(st, at);
      if (vector != 0xFFFFFFFF) StPoke32(st, at, vector);
      return old;
    }
    case kBiosTickcal: return 20;
    default: return 0;
  }
}

uint32_t Xbios(StMachine& st, const TrapFrame& f, uint16_t fn) {
  double now = double(st.cpu.cycles);
  switch (fn) {
    case kXbiosXbtimer: {
      int timer = StPeek16(st, f.args + 2);
      if (timer < 0 || timer > 3) return 0;
      uint8_t control = uint8_t(StPeek16(st, f.args + 4));
      uint8_t data = uint8_t(StPeek16(st, f.args + 6));
      uint32_t vector = StPeek32(st, f.args + 8);
      int channel = kMfpTimerChannel[timer];
      MfpSetTimer(st.mfp, timer, control, data, now);
      if (vector != 0xFFFFFFFF)
        StPoke32(st, uint32_t((st.mfp.regs[kMfpVr] & 0xF0) + channel) * 4, vector);
      MfpEnableChannel(st.mfp, channel, true);
      return 0;
    }
    case kXbiosJdisint:
    case kXbiosJenabint:
      MfpEnableChannel(st.mfp, StPeek16(st, f.args + 2) & 15, fn == kXbiosJenabint);
      return 0;
    case kXbiosGiaccess: {
      uint8_t data = uint8_t(StPeek16(st, f.args + 2));
      int reg = StPeek16(st, f.args + 4);
      if (reg & 0x80) StYmWrite(st, reg & 15, data);
      return YmRead(st.ym, reg & 15);
    }
    case kXbiosOffgibit:
      StYmWrite(st, 14, uint8_t(YmRead(st.ym, 14) & StPeek16(st, f.args + 2)));
      return 0;
    case kXbiosOngibit:
      StYmWrite(st, 14, uint8_t(YmRead(st.ym, 14) | StPeek16(st, f.args + 2)));
      return 0;
    case kXbiosPhysbase:
    case kXbiosLogbase: return kStScreen;
    case kXbiosRandom: return uint32_t((st.cpu.cycles * 3141592653u) >> 8) & 0xFFFFFF;
    case kXbiosKbdvbase: return kKbdVectors;
    default: return 0;
  }
}

}  // namespace

void StTosTrap(StMachine& st) {
  M68k& cpu = st.cpu;
  const uint32_t trap_pc = cpu.pc;
  TrapFrame f = ReadFrame(st);
  uint16_t fn = StPeek16(st, f.args);
  cpu.pc = kStRte;  // off the trap address, so an interrupt here cannot repeat the call
  // Charged first, whatever the call: a tune that sends the CPU back to a trap address
  // again and again (a Supexec of the stand-in itself, say) spends emulated time and
  // meets its time limit.
  cpu.cycles += kStHostCallCycles;

  if (trap_pc == kStTrapGemdos && fn == kGemdosSuper) {
    uint32_t arg = StPeek32(st, f.args + 2);
    uint32_t frame_end = cpu.a[7] + 6;
    if (arg == 1) {
      cpu.d[0] = (f.sr & M68K_S) ? 0xFFFFFFFF : 0;
    } else if (f.sr & M68K_S) {
      // Tunes run in supervisor mode and stay there.
      cpu.d[0] = frame_end;
    } else {
      // From user mode: continue in supervisor mode on the caller's stack.
      cpu.d[0] = frame_end;
      cpu.a[7] = arg ? arg : cpu.usp;
      cpu.sr = uint16_t(f.sr | M68K_S);
      cpu.pc = f.pc;
    }
    return;
  }
  if (trap_pc == kStTrapXbios && fn == kXbiosSupexec) {
    // Run the routine in supervisor mode; its RTS lands on the RTE back to the caller.
    uint32_t routine = StPeek32(st, f.args + 2);
    cpu.a[7] -= 4;
    StPoke32(st, cpu.a[7], kStRte);
    cpu.pc = routine & 0xFFFFFE;
    return;
  }
  uint32_t result = trap_pc == kStTrapGemdos ? Gemdos(st, f, fn)
                    : trap_pc == kStTrapBios ? Bios(st, f, fn)
                                             : Xbios(st, f, fn);
  cpu.d[0] = result;
}

}  // namespace sndh
