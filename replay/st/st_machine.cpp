#include "st_machine.h"

#include <algorithm>
#include <cmath>

#include "st_display.h"

namespace sndh {

namespace {

constexpr uint32_t kYmBase = 0xFF8800;
constexpr uint32_t kMfpBase = 0xFFFA00;
constexpr uint32_t kSteSoundBase = 0xFF8900;
constexpr uint32_t kVblHandler = 0x660;
constexpr uint32_t kTimerCHandler = 0x680;
constexpr uint32_t kRts = 0x656;
constexpr uint32_t kOsHeader = 0x700;
constexpr uint32_t kKbdVectors = 0x780;

StMachine& Machine(void* user) { return *static_cast<StMachine*>(user); }

bool IsYm(uint32_t a) { return (a & 0xFFFF00) == kYmBase; }
bool IsMfp(uint32_t a) { return (a & 0xFFFFC0) == kMfpBase; }
bool IsSteSound(const StMachine& st, uint32_t a) {
  return st.model == StModel::kSte && (a & 0xFFFFC0) == kSteSoundBase;
}

void UpdateIrq(StMachine& st) {
  int level = MfpInterruptPending(st.mfp) ? 6 : (st.vbl_pending ? 4 : 0);
  M68kSetIrq(st.cpu, level);
}

double Now(const StMachine& st) { return double(st.cpu.cycles); }

// A write that may move the machine's next event (a timer started, the DMA set going)
// ends the batch of instructions after the writing one, so that the run loop looks
// again before the next.
void EndBatch(StMachine& st) { M68kYield(st.cpu); }

// The MFP registers whose writes can start, stop or retime a timer (the active edges
// retime a pulse-width timer): the others change interrupt state only, which the CPU
// sees through its interrupt line at once.
bool MovesMfpEvents(int reg) {
  return reg == kMfpAer || reg == kMfpTacr || reg == kMfpTbcr || reg == kMfpTcdcr;
}

// The DMA's sound-active line drives timer A's input and, inverted (a colour monitor
// holds the line high), GPIP line 7.
void SetSoundActive(StMachine& st, bool active) {
  MfpSetTimerInput(st.mfp, 0, active, Now(st));
  MfpSetGpipInput(st.mfp, 7, !active, Now(st));
}

// Plays the DMA up to `now`; each frame end drops the sound-active line, and a looping
// DMA raises it again at once.
void AdvanceSteSound(StMachine& st, double now) {
  if (!(st.ste.dma.control & 1)) return;  // checked here: this runs before every batch
  int ends = SteSoundAdvance(st.ste, st.ram.data(), st.ram.size(), now);
  for (int i = 0; i < ends; ++i) {
    SetSoundActive(st, false);
    if (i + 1 < ends || SteDmaPlaying(st.ste.dma)) SetSoundActive(st, true);
  }
}

double FrameCycle(const StMachine& st, double now) {
  return now - (st.next_vbl - st.cpu_hz / kStVblHz);
}

// Timer B counts scan lines (display enable) in event-count and pulse-width modes.
bool TimerBWatchesDisplay(const StMachine& st) { return st.mfp.timer[1].control >= 8; }

uint8_t IoRead8(StMachine& st, uint32_t a) {
  if (IsYm(a)) {
    // Only $FF8800 and its mirrors with address bits 0 and 1 clear read the chip.
    if ((a & 3) != 0 || st.ym_select >= 16) return 0xFF;
    return YmRead(st.ym, st.ym_select);
  }
  if (IsMfp(a)) {
    if (!(a & 1)) return 0xFF;
    return MfpRead(st.mfp, int((a - kMfpBase - 1) / 2), Now(st));
  }
  if (IsSteSound(st, a)) return SteSoundRead8(st.ste, a - kSteSoundBase, Now(st));
  return 0;  // other I/O: nothing a tune depends on
}

void IoWrite8(StMachine& st, uint32_t a, uint8_t v) {
  if (IsYm(a)) {
    if (a & 2)
      StYmWrite(st, st.ym_select, v);
    else
      st.ym_select = v;
    return;
  }
  if (IsMfp(a) && (a & 1)) {
    const int reg = int((a - kMfpBase - 1) / 2);
    MfpWrite(st.mfp, reg, v, Now(st));
    UpdateIrq(st);
    if (MovesMfpEvents(reg)) EndBatch(st);
  } else if (IsSteSound(st, a)) {
    AdvanceSteSound(st, Now(st));
    SteSoundWrite8(st.ste, a - kSteSoundBase, v, Now(st));
    SetSoundActive(st, SteDmaPlaying(st.ste.dma));
    UpdateIrq(st);
    EndBatch(st);
  }
}

uint8_t BusRead8(void* user, uint32_t a) {
  StMachine& st = Machine(user);
  if (a < kStRamSize) return st.ram[a];
  if (a >= 0xFF0000) return IoRead8(st, a);
  return 0xFF;  // nothing answers: open bus
}

uint16_t BusRead16(void* user, uint32_t a) {
  StMachine& st = Machine(user);
  if (a + 1 < kStRamSize) return uint16_t(st.ram[a] << 8 | st.ram[a + 1]);
  if (IsSteSound(st, a)) return SteSoundRead16(st.ste, a - kSteSoundBase, Now(st));
  if (a >= 0xFF0000) return uint16_t(IoRead8(st, a) << 8 | IoRead8(st, a + 1));
  return 0xFFFF;
}

void BusWrite8(void* user, uint32_t a, uint8_t v) {
  StMachine& st = Machine(user);
  if (a < kStRamSize)
    st.ram[a] = v;
  else if (a >= 0xFF0000)
    IoWrite8(st, a, v);
}

void BusWrite16(void* user, uint32_t a, uint16_t v) {
  StMachine& st = Machine(user);
  if (a + 1 < kStRamSize) {
    st.ram[a] = uint8_t(v >> 8);
    st.ram[a + 1] = uint8_t(v);
  } else if (IsYm(a)) {
    IoWrite8(st, a, uint8_t(v >> 8));  // the chip sits on the upper data lines
  } else if (IsMfp(a)) {
    IoWrite8(st, a + 1, uint8_t(v));  // the MFP on the lower ones
  } else if (IsSteSound(st, a)) {
    AdvanceSteSound(st, Now(st));
    SteSoundWrite16(st.ste, a - kSteSoundBase, v, Now(st));
    SetSoundActive(st, SteDmaPlaying(st.ste.dma));
    UpdateIrq(st);
    EndBatch(st);
  }
}

int BusAcknowledge(void* user, int level) {
  StMachine& st = Machine(user);
  int vector = -1;
  if (level == 6) {
    vector = MfpAcknowledge(st.mfp);
    if (vector < 0) vector = M68K_VEC_SPURIOUS;
  } else if (level == 4) {
    st.vbl_pending = false;
  }
  UpdateIrq(st);
  return vector;
}

void PutCode(StMachine& st, uint32_t at, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    StPoke16(st, at, w);
    at += 2;
  }
}

constexpr uint16_t kIdleLoopCode[] = {0x4E72, 0x2300, 0x60FA};  // stop #$2300; bra.s idle

void InstallLowMemory(StMachine& st) {
  PutCode(st, kStIdleLoop, {kIdleLoopCode[0], kIdleLoopCode[1], kIdleLoopCode[2]});
  PutCode(st, kStFaultStop, {0x4E72, 0x2700, 0x60FA});  // stop #$2700; bra.s fault
  PutCode(st, kStTrapGemdos, {0x4E73});
  PutCode(st, kStTrapBios, {0x4E73});
  PutCode(st, kStTrapXbios, {0x4E73});
  PutCode(st, kStRte, {0x4E73});
  PutCode(st, kRts, {0x4E75});
  // VBL: count frames in _frclock and _vbclock.
  PutCode(st, kVblHandler, {0x52B9, 0x0000, 0x0466, 0x52B9, 0x0000, 0x0462, 0x4E73});
  // Timer C: count _hz_200, end the interrupt (bclr #5,$FFFA11).
  PutCode(st, kTimerCHandler, {0x52B9, 0x0000, 0x04BA, 0x08B9, 0x0005, 0x00FF, 0xFA11, 0x4E73});

  for (uint32_t v = 0; v < 256; ++v) StPoke32(st, v * 4, kStRte);
  for (uint32_t v = M68K_VEC_BUS_ERROR; v <= M68K_VEC_LINE_F; ++v)
    StPoke32(st, v * 4, kStFaultStop);
  StPoke32(st, 0, kStSupervisorStack);
  StPoke32(st, 4, kStIdleLoop);
  StPoke32(st, 0x70, kVblHandler);
  StPoke32(st, 0x84, kStTrapGemdos);
  StPoke32(st, 0xB4, kStTrapBios);
  StPoke32(st, 0xB8, kStTrapXbios);
  StPoke32(st, 0x114, kTimerCHandler);

  // System variables and an OS header that says TOS 1.04.
  StPoke32(st, 0x42E, kStRamSize);    // phystop
  StPoke32(st, 0x432, kStHeapStart);  // _membot
  StPoke32(st, 0x436, kStScreen);     // _memtop
  StPoke32(st, 0x44E, kStScreen);     // _v_bas_ad
  StPoke32(st, 0x4F2, kOsHeader);     // _sysbase
  PutCode(st, kOsHeader, {0x602E, 0x0104});
  StPoke32(st, kOsHeader + 8, kOsHeader);
  for (uint32_t i = 0; i < 9; ++i) StPoke32(st, kKbdVectors + 4 * i, kRts);
}

bool InIdleLoop(const StMachine& st) {
  return st.cpu.pc >= kStIdleLoop && st.cpu.pc < kStIdleLoop + 6;
}

bool InterruptDeliverable(const M68k& cpu) {
  return cpu.irq_level > ((cpu.sr >> 8) & 7) || cpu.nmi_latched;
}

void ParkAfterFault(StMachine& st) {
  st.call = StCallState::Faulted;
  M68kSetSr(st.cpu, 0x2700);
  st.cpu.a[7] = kStSupervisorStack;
  st.cpu.pc = kStIdleLoop;
  st.cpu.stopped = false;
  st.cpu.halted = false;
  st.cpu.cycles += 4;  // a pass of the run loop always takes time
}

}  // namespace

uint8_t StPeek8(const StMachine& st, uint32_t a) { return a < kStRamSize ? st.ram[a] : 0; }
uint16_t StPeek16(const StMachine& st, uint32_t a) {
  return uint16_t(StPeek8(st, a) << 8 | StPeek8(st, a + 1));
}
uint32_t StPeek32(const StMachine& st, uint32_t a) {
  return uint32_t(StPeek16(st, a)) << 16 | StPeek16(st, a + 2);
}
void StPoke16(StMachine& st, uint32_t a, uint16_t v) {
  if (a + 1 >= kStRamSize) return;
  st.ram[a] = uint8_t(v >> 8);
  st.ram[a + 1] = uint8_t(v);
}
void StPoke32(StMachine& st, uint32_t a, uint32_t v) {
  StPoke16(st, a, uint16_t(v >> 16));
  StPoke16(st, a + 2, uint16_t(v));
}

void StInit(StMachine& st, uint32_t sample_rate) {
  std::fill(st.ram.begin(), st.ram.end(), 0);
  const StClocks clocks = StClocksOf(st.model);
  st.cpu_hz = clocks.cpu_hz;
  YmInit(st.ym, clocks.ym_hz, sample_rate);
  st.sample_rate = st.ym.sample_rate;  // the chip keeps the rate within its range
  YmWrite(st.ym, 7, 0xFF);             // every tone and noise gate shut until a tune opens them
  st.ym_select = 0;
  st.vbl_pending = false;
  st.next_vbl = st.cpu_hz / kStVblHz;
  st.heap_next = kStHeapStart;
  st.call = StCallState::Idle;
  st.call_started = 0;
  st.pending_begin = st.pending_end = 0;
  st.samples_rendered = 0;

  InstallLowMemory(st);

  // The MFP as TOS leaves it: vectors from $100 with software end of interrupt, and
  // timer C ticking at 200 Hz (prescale 64, data 192).
  MfpReset(st.mfp, st.cpu_hz);
  SteSoundReset(st.ste, st.cpu_hz, st.sample_rate);
  st.mfp.regs[kMfpVr] = 0x48;
  MfpSetTimer(st.mfp, 2, 5, 192, 0);
  MfpEnableChannel(st.mfp, kMfpTimerChannel[2], true);

  M68kBus bus;
  bus.user = &st;
  bus.read8 = BusRead8;
  bus.read16 = BusRead16;
  bus.write8 = BusWrite8;
  bus.write16 = BusWrite16;
  bus.acknowledge = BusAcknowledge;
  // Reads, instruction fetches and writes of RAM skip the callbacks: RAM has no side
  // effects.
  bus.ram = st.ram.data();
  bus.ram_read_size = kStRamSize;
  bus.ram_write_size = kStRamSize;
  M68kInit(st.cpu, bus);
  // Batches of instructions end at a STOP, and before the machine's own code whose
  // addresses the run loop acts on (see StRunUntil).
  st.cpu.yield_on_stop = true;
  st.cpu.sr = 0x2300;
  st.cpu.a[7] = kStSupervisorStack;
  st.cpu.usp = kStUserStack;
  st.cpu.pc = kStIdleLoop;
}

bool StCall(StMachine& st, uint32_t address, uint32_t d0) {
  if (st.call == StCallState::Running || !InIdleLoop(st)) return false;
  M68k& cpu = st.cpu;
  M68kSetSr(cpu, 0x2300);
  for (int i = 0; i < 8; ++i) cpu.d[i] = 0;
  for (int i = 0; i < 7; ++i) cpu.a[i] = 0;
  cpu.d[0] = d0;
  cpu.a[7] = kStSupervisorStack - 4;
  StPoke32(st, cpu.a[7], kStIdleLoop);
  cpu.pc = address & 0xFFFFFE;
  cpu.stopped = false;
  st.call = StCallState::Running;
  st.call_started = cpu.cycles;
  return true;
}

bool StIdleLoopIntact(const StMachine& st) {
  for (uint32_t i = 0; i < 3; ++i)
    if (StPeek16(st, kStIdleLoop + 2 * i) != kIdleLoopCode[i]) return false;
  return true;
}

uint64_t StCycleOfSample(const StMachine& st, uint64_t sample) {
  return uint64_t(std::ceil(double(sample) * (st.cpu_hz / st.sample_rate)));
}

uint64_t StYmTickOfCycle(const StMachine& st, uint64_t cycle) {
  return uint64_t(double(cycle) * (st.ym.clock_hz / (8 * st.cpu_hz)));
}

void StRenderUntil(StMachine& st, uint64_t cycle) {
  // The small allowance keeps StCycleOfSample's cycle on its own sample despite rounding.
  uint64_t target = uint64_t(double(cycle) * (st.sample_rate / st.cpu_hz) + 1e-6);
  if (target <= st.samples_rendered) return;
  const size_t count = size_t(target - st.samples_rendered);
  if (st.pending_end + count > st.pending.size()) {
    // No room behind the pending samples: move them to the front, and grow the buffer
    // only when that is not enough.
    std::copy(st.pending.begin() + ptrdiff_t(st.pending_begin),
              st.pending.begin() + ptrdiff_t(st.pending_end), st.pending.begin());
    if (st.voices && st.pending_voices.size() >= 3 * st.pending_end)
      std::copy(st.pending_voices.begin() + ptrdiff_t(3 * st.pending_begin),
                st.pending_voices.begin() + ptrdiff_t(3 * st.pending_end),
                st.pending_voices.begin());
    st.pending_end -= st.pending_begin;
    st.pending_begin = 0;
    if (st.pending_end + count > st.pending.size())
      st.pending.resize(std::max(st.pending_end + count, 2 * st.pending.size()));
  }
  float* voices = nullptr;
  if (st.voices) {
    if (st.pending_voices.size() < 3 * st.pending.size())
      st.pending_voices.resize(3 * st.pending.size());
    voices = st.pending_voices.data() + 3 * st.pending_end;
  }
  YmRender(st.ym, st.pending.data() + st.pending_end, count, voices);
  st.pending_end += count;
  st.samples_rendered = target;
}

void StTakePending(StMachine& st, size_t count) {
  st.pending_begin += std::min(count, StPendingCount(st));
  if (st.pending_begin == st.pending_end) st.pending_begin = st.pending_end = 0;
}

void StYmWrite(StMachine& st, int reg, uint8_t value) {
  if (reg >= 16) return;  // deselected
  if (st.ym_write_hook) st.ym_write_hook(st.ym_write_user, st.cpu.cycles, reg, value);
  StRenderUntil(st, st.cpu.cycles);
  YmRunToTick(st.ym, StYmTickOfCycle(st, st.cpu.cycles));
  YmWrite(st.ym, reg, value);
}

namespace {

// The earliest of the timed events: the VBL, a timer's time-out, the DMA's next sample.
double NextTimedEvent(const StMachine& st) {
  double next = std::min(st.next_vbl, MfpNextEvent(st.mfp));
  if (SteDmaPlaying(st.ste.dma)) next = std::min(next, st.ste.dma.next_fetch);
  return next;
}

// The next display edge after `t` (timer B counts them in event count mode).
double NextDisplayEdge(const StMachine& st, double t) {
  return t + StDisplayNextEdge(FrameCycle(st, t)) - FrameCycle(st, t);
}

// The earliest time at which a source of interrupts or timer inputs changes.
double NextEvent(const StMachine& st, double t) {
  const double next = NextTimedEvent(st);
  return TimerBWatchesDisplay(st) ? std::min(next, NextDisplayEdge(st, t)) : next;
}

// Where a batch of instructions starting at `t` ends: the first cycle at which the run
// loop has something to do again. Every event is due at the first instruction boundary
// at or after its time, the cycle count a whole number: so at the time rounded up,
// except a display edge (computed with rounding), taken a cycle early at worst. Ending
// early only adds a look the loop would have taken anyway.
uint64_t BatchEnd(const StMachine& st, double t, uint64_t cycle) {
  const double next = NextTimedEvent(st);
  uint64_t end = next >= double(cycle) ? cycle : uint64_t(std::ceil(next));
  if (TimerBWatchesDisplay(st)) {
    const double edge = NextDisplayEdge(st, t);
    if (edge < double(end)) end = std::max(uint64_t(t) + 1, uint64_t(edge));
  }
  return end;
}

}  // namespace

void StRunUntil(StMachine& st, uint64_t cycle) {
  M68k& cpu = st.cpu;
  const double vbl_period = st.cpu_hz / kStVblHz;
  while (cpu.cycles < cycle) {
    double t = Now(st);
    while (st.next_vbl <= t) {
      st.vbl_pending = true;
      st.next_vbl += vbl_period;
    }
    MfpAdvance(st.mfp, t);
    AdvanceSteSound(st, t);
    if (TimerBWatchesDisplay(st))
      MfpSetTimerInput(st.mfp, 1, StDisplayEnable(FrameCycle(st, t)), t);
    UpdateIrq(st);

    uint32_t pc = cpu.pc;
    if (st.call == StCallState::Running && InIdleLoop(st)) {
      st.call = StCallState::Idle;
      st.call_returned = cpu.cycles;  // exact: a call's batch ends before the idle loop
    }
    if (pc == kStTrapGemdos || pc == kStTrapBios || pc == kStTrapXbios) {
      StTosTrap(st);
      continue;
    }
    if (pc == kStFaultStop || cpu.halted) {
      ParkAfterFault(st);
      continue;
    }
    if (cpu.stopped && !InterruptDeliverable(cpu)) {
      // Nothing happens until the next interrupt source fires: skip to it.
      double next = NextEvent(st, t);
      uint64_t wake = next >= double(cycle) ? cycle : uint64_t(next) + 1;
      cpu.cycles = std::max(cpu.cycles + 4, wake);
      continue;
    }
    // Instructions up to the next event. The batch also ends after a write that moves
    // an event, at a STOP, and before the fault stop and the TOS traps; while a call
    // runs, before the idle loop too, where the call is over.
    cpu.watch_start = st.call == StCallState::Running ? kStIdleLoop : kStFaultStop;
    cpu.watch_size = kStRte - cpu.watch_start;
    const uint64_t start = cpu.cycles;
    M68kExecute(cpu, (st.single_step ? start + 1 : BatchEnd(st, t, cycle)) - start);
    if (cpu.cycles == start) cpu.cycles += 4;  // never a pass without time
  }
  StRenderUntil(st, cycle);
  // The DMA's samples up to `cycle` are due before its frames there are finished.
  AdvanceSteSound(st, double(cycle));
  UpdateIrq(st);
  SteSoundFinish(st.ste, cycle);
}

}  // namespace sndh
