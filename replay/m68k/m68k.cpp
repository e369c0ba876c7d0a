// The 68000's outer loop: reset, instruction dispatch, interrupts, trace and exceptions.
#include "m68k.h"

#include <algorithm>

#include "m68k_internal.h"

namespace sndh {

using namespace m68k;

namespace m68k {

void SetSr(M68k& c, uint16_t value) {
  value &= 0xA71F;
  bool was_super = Supervisor(c);
  bool now_super = (value & M68K_S) != 0;
  if (was_super != now_super) {
    if (now_super) {
      c.usp = c.a[7];
      c.a[7] = c.ssp;
    } else {
      c.ssp = c.a[7];
      c.a[7] = c.usp;
    }
  }
  c.work.status = value;
  SetCcr(c, value);
  NoteEvent(c);
}

void TakeWindow(M68k& c) {
  const bool ram = c.bus.ram != nullptr;
  const auto limits = [ram](uint32_t size, uint32_t& bytes, uint32_t& words, uint32_t& longs) {
    bytes = ram ? std::min(size, kAddressMask + 1) : 0;
    words = bytes >> 1;
    longs = words ? words - 1 : 0;
  };
  limits(c.bus.ram_read_size, c.work.read_bytes, c.work.read_words, c.work.read_longs);
  limits(c.bus.ram_write_size, c.work.write_bytes, c.work.write_words, c.work.write_longs);
  c.work.window_ram = c.bus.ram;
  c.work.window_read_size = c.bus.ram_read_size;
  c.work.window_write_size = c.bus.ram_write_size;
}

uint8_t CallRead8(M68k& c, uint32_t a) { return c.bus.read8(c.bus.user, a); }
uint16_t CallRead16(M68k& c, uint32_t a) { return c.bus.read16(c.bus.user, a); }
void CallWrite8(M68k& c, uint32_t a, uint8_t v) { c.bus.write8(c.bus.user, a, v); }
void CallWrite16(M68k& c, uint32_t a, uint16_t v) { c.bus.write16(c.bus.user, a, v); }

void RaiseAddressFault(M68k& c, uint32_t address, bool read, bool program) {
  c.work.fault_address = address;
  c.work.fault_status = uint16_t((read ? 0x10 : 0) | FunctionCode(c, program));
  throw AddressFault{};
}

// Enters supervisor mode for exception processing and returns the SR to stack.
static uint16_t EnterSupervisor(M68k& c) {
  uint16_t old = GetSr(c);
  SetSr(c, uint16_t((old | M68K_S) & ~M68K_T));
  return old;
}

static uint32_t ReadVector(M68k& c, int vector) {
  uint32_t address = uint32_t(vector) * 4;
  uint32_t hi = BusRead16(c, address & kAddressMask);
  return (hi << 16) | BusRead16(c, (address + 2) & kAddressMask);
}

// Loads the handler address; an odd one faults on its first prefetch.
static void EnterHandler(M68k& c, int vector) {
  uint32_t target = ReadVector(c, vector);
  Jump(c, target, target);
}

void Exception(M68k& c, int vector, uint32_t stacked_pc, int cycles) {
  if (vector == M68K_VEC_ILLEGAL || vector == M68K_VEC_PRIVILEGE || vector == M68K_VEC_LINE_A ||
      vector == M68K_VEC_LINE_F)
    c.work.trace_cancelled = true;
  uint16_t old_sr = EnterSupervisor(c);
  Push32(c, stacked_pc);
  Push16(c, old_sr);
  EnterHandler(c, vector);
  c.work.instr_cycles = cycles;
}

}  // namespace m68k

// The 14-byte frame of an address error: status word, access address, instruction
// register, SR, PC. A second fault while stacking it or fetching the handler's first
// word is a double fault: the processor halts.
static void AddressError(M68k& c) {
  int cycles = c.work.instr_cycles + c.work.fault_cycles + 54;
  uint16_t status = uint16_t((c.ir & 0xFFE0) | c.work.fault_status);
  uint32_t address = c.work.fault_address;
  uint32_t pc = c.work.fault_pc;
  uint16_t old_sr = EnterSupervisor(c);
  try {
    Push32(c, pc);
    Push16(c, old_sr);
    Push16(c, c.ir);
    Push32(c, address);
    Push16(c, status);
    EnterHandler(c, M68K_VEC_ADDRESS_ERROR);
  } catch (const AddressFault&) {
    c.halted = true;
    NoteEvent(c);
  }
  c.work.instr_cycles = cycles;
}

static int InterruptVector(M68k& c, int level) {
  if (!c.bus.acknowledge) return M68K_VEC_AUTOVECTOR + level;
  int v = c.bus.acknowledge(c.bus.user, level);
  return v < 0 ? M68K_VEC_AUTOVECTOR + level : (v & 0xFF);
}

static void TakeInterrupt(M68k& c, int level) {
  c.stopped = false;
  uint32_t pc = c.pc;
  uint16_t old_sr = EnterSupervisor(c);
  c.work.status = (c.work.status & ~uint32_t(M68K_IPL)) | uint32_t(level << 8);
  int vector = InterruptVector(c, level);
  Push32(c, pc);
  Push16(c, old_sr);
  EnterHandler(c, vector);
  c.work.instr_cycles = 44;
}

// A pending interrupt is one above the mask, or a fresh edge on level 7.
static int PendingInterrupt(const M68k& c) {
  int mask = (c.work.status >> 8) & 7;
  if (c.nmi_latched) return 7;
  if (c.irq_level > mask && c.irq_level < 7) return c.irq_level;
  return 0;
}

// One unit of work: a pending trace, a pending interrupt, a wait while stopped, or
// one instruction. Throws AddressFault; the callers turn it into the exception.
static inline void RunOne(M68k& c, const DecodeTable& table) {
  c.work.instr_cycles = 0;
  if (c.trace_pending) {
    c.trace_pending = false;
    c.stopped = false;
    Exception(c, M68K_VEC_TRACE, c.pc, 34);
    return;
  }
  int level = PendingInterrupt(c);
  if (level) {
    if (level == 7) c.nmi_latched = false;
    TakeInterrupt(c, level);
    return;
  }
  if (c.stopped) {
    c.work.instr_cycles = 4;
    return;
  }
  bool tracing = (c.work.status & M68K_T) != 0;
  c.work.instr_pc = c.pc;
  uint16_t op = Fetch16(c);
  c.ir = op;
  c.work.fault_cycles = 0;
  c.work.trace_cancelled = false;
  table.handler[op](c, op);
  // The trace exception comes before the next instruction (and before interrupts).
  if (tracing && !c.work.trace_cancelled) c.trace_pending = true;
}

// The longest stretch the handlers run among themselves: every instruction takes at
// least 4 cycles, so a build without tail calls nests at most 256 calls.
constexpr uint64_t kChainCycles = 1024;

static bool Idle(const M68k& c) {
  return c.halted || (c.stopped && !c.trace_pending && !PendingInterrupt(c));
}

// Whether the next unit of work may be anything but a plain untraced instruction.
static bool NeedsChecks(const M68k& c) {
  return c.trace_pending || c.stopped || c.halted || (c.work.status & M68K_T) || PendingInterrupt(c);
}

// One instruction without trace, interrupt or wait: what RunOne does when NeedsChecks
// says false.
static inline void RunInstruction(M68k& c, const DecodeTable& table) {
  c.work.instr_cycles = 0;
  c.work.instr_pc = c.pc;
  uint16_t op = Fetch16(c);
  c.ir = op;
  c.work.fault_cycles = 0;
  table.handler[op](c, op);
}

void M68kInit(M68k& cpu, const M68kBus& bus) {
  cpu = M68k{};
  cpu.bus = bus;
  TakeWindow(cpu);
}

void M68kReset(M68k& cpu) {
  cpu.halted = false;
  cpu.stopped = false;
  cpu.nmi_latched = false;
  cpu.trace_pending = false;
  TakeWindow(cpu);
  if (!(cpu.sr & M68K_S)) cpu.usp = cpu.a[7];
  cpu.sr = uint16_t(M68K_S | M68K_IPL);
  cpu.work.status = cpu.sr;
  SetCcr(cpu, cpu.sr);
  cpu.a[7] = ReadVector(cpu, M68K_VEC_RESET_SSP);
  cpu.pc = ReadVector(cpu, M68K_VEC_RESET_PC);
  if (cpu.pc & 1) cpu.halted = true;
  cpu.cycles += 40;
}

// On entry to M68kExecute and M68kStep: the caller may have changed the bus or sr since
// the last return.
static inline void Enter(M68k& c) {
  if (c.bus.ram != c.work.window_ram || c.bus.ram_read_size != c.work.window_read_size ||
      c.bus.ram_write_size != c.work.window_write_size) [[unlikely]]
    TakeWindow(c);
  // Compared rather than always unpacked: unpacking every time would make each call's
  // flags wait for the previous call's packing.
  if (c.sr != c.work.sr_returned) [[unlikely]] {
    c.work.status = c.sr;
    SetCcr(c, c.sr);
  }
}

static inline void Leave(M68k& c) {
  const uint16_t sr = GetSr(c);
  c.sr = sr;
  c.work.sr_returned = sr;
}

int M68kStep(M68k& cpu) {
  if (cpu.halted) {
    cpu.cycles += 4;
    return 4;
  }
  cpu.events = true;
  cpu.work.chain_end = 0;
  Enter(cpu);
  try {
    RunOne(cpu, GetDecodeTable());
  } catch (const AddressFault&) {
    AddressError(cpu);
  }
  Leave(cpu);
  cpu.cycles += uint64_t(cpu.work.instr_cycles);
  return cpu.work.instr_cycles;
}

uint64_t M68kExecute(M68k& cpu, uint64_t cycles) {
  const DecodeTable& table = GetDecodeTable();
  const uint64_t start = cpu.cycles;
  const uint64_t end = start + cycles;
  cpu.events = true;
  cpu.yield = false;
  Enter(cpu);
  // The handler sits outside the instruction loop so that entering it costs nothing
  // per instruction (it is not free with set-jump/long-jump exception models).
  while (cpu.cycles < end && !Idle(cpu) && !cpu.yield) {
    try {
      while (cpu.cycles < end) {
        if (cpu.events) [[unlikely]] {
          if (cpu.yield) break;
          cpu.events = NeedsChecks(cpu);
          if (cpu.events) {
            if (Idle(cpu)) break;
            RunOne(cpu, table);
            cpu.cycles += uint64_t(cpu.work.instr_cycles);
            continue;
          }
        }
        // The handlers may run further instructions (ContinueRun) up to chain_end.
        cpu.work.chain_end = std::min(end, cpu.cycles + kChainCycles);
        RunInstruction(cpu, table);
        cpu.cycles += uint64_t(cpu.work.instr_cycles);
      }
    } catch (const AddressFault&) {
      AddressError(cpu);
      cpu.cycles += uint64_t(cpu.work.instr_cycles);
    }
  }
  cpu.work.chain_end = 0;
  Leave(cpu);
  // Halted or stopped without an interrupt: nothing can happen until the caller
  // changes the inputs, so the rest of the budget passes idle.
  if (cpu.cycles < end && !cpu.yield && !cpu.yield_on_stop) cpu.cycles = end;
  return cpu.cycles - start;
}

void M68kYield(M68k& cpu) {
  cpu.yield = true;
  NoteEvent(cpu);
}

void M68kSetIrq(M68k& cpu, int level) {
  level = level < 0 ? 0 : level > 7 ? 7 : level;
  if (level == 7 && cpu.irq_level != 7) cpu.nmi_latched = true;
  cpu.irq_level = level;
  NoteEvent(cpu);
}

// Between calls sr is the status register in force.
static bool CallerSupervisor(const M68k& cpu) { return (cpu.sr & M68K_S) != 0; }

uint32_t M68kGetUsp(const M68k& cpu) { return CallerSupervisor(cpu) ? cpu.usp : cpu.a[7]; }
uint32_t M68kGetSsp(const M68k& cpu) { return CallerSupervisor(cpu) ? cpu.a[7] : cpu.ssp; }
void M68kSetUsp(M68k& cpu, uint32_t value) {
  if (CallerSupervisor(cpu))
    cpu.usp = value;
  else
    cpu.a[7] = value;
}
void M68kSetSsp(M68k& cpu, uint32_t value) {
  if (CallerSupervisor(cpu))
    cpu.a[7] = value;
  else
    cpu.ssp = value;
}
void M68kSetSr(M68k& cpu, uint16_t value) {
  cpu.work.status = cpu.sr;
  SetSr(cpu, value);
  cpu.sr = GetSr(cpu);
}

}  // namespace sndh
