// The 68000's outer loop: reset, instruction dispatch, interrupts, trace and exceptions.
#include "m68k.h"

#include "m68k_internal.h"

using namespace m68k;

namespace m68k {

void set_sr(M68k& c, uint16_t value) {
  value &= 0xA71F;
  bool was_super = supervisor(c);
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
  c.sr = value;
}

void address_fault(M68k& c, uint32_t address, bool read, bool program) {
  c.fault_address = address;
  c.fault_status = uint16_t((read ? 0x10 : 0) | function_code(c, program));
  throw AddressFault{};
}

// Enters supervisor mode for exception processing and returns the SR to stack.
static uint16_t enter_supervisor(M68k& c) {
  uint16_t old = c.sr;
  set_sr(c, uint16_t((c.sr | M68K_S) & ~M68K_T));
  return old;
}

static uint32_t read_vector(M68k& c, int vector) {
  uint32_t address = uint32_t(vector) * 4;
  uint32_t hi = c.bus.read16(c.bus.user, address & kAddressMask);
  return (hi << 16) | c.bus.read16(c.bus.user, (address + 2) & kAddressMask);
}

// Loads the handler address; an odd one faults on its first prefetch.
static void enter_handler(M68k& c, int vector) {
  uint32_t target = read_vector(c, vector);
  jump(c, target, target);
}

void exception(M68k& c, int vector, uint32_t stacked_pc, int cycles) {
  if (vector == M68K_VEC_ILLEGAL || vector == M68K_VEC_PRIVILEGE || vector == M68K_VEC_LINE_A ||
      vector == M68K_VEC_LINE_F)
    c.trace_cancelled = true;
  uint16_t old_sr = enter_supervisor(c);
  push32(c, stacked_pc);
  push16(c, old_sr);
  enter_handler(c, vector);
  c.instr_cycles = cycles;
}

}  // namespace m68k

// The 14-byte frame of an address error: status word, access address, instruction
// register, SR, PC. A second fault while stacking it or fetching the handler's first
// word is a double fault: the processor halts.
static void address_error(M68k& c) {
  int cycles = c.instr_cycles + c.fault_cycles + 54;
  uint16_t status = uint16_t((c.ir & 0xFFE0) | c.fault_status);
  uint32_t address = c.fault_address;
  uint32_t pc = c.fault_pc;
  uint16_t old_sr = enter_supervisor(c);
  try {
    push32(c, pc);
    push16(c, old_sr);
    push16(c, c.ir);
    push32(c, address);
    push16(c, status);
    enter_handler(c, M68K_VEC_ADDRESS_ERROR);
  } catch (const AddressFault&) {
    c.halted = true;
  }
  c.instr_cycles = cycles;
}

static int interrupt_vector(M68k& c, int level) {
  if (!c.bus.acknowledge) return M68K_VEC_AUTOVECTOR + level;
  int v = c.bus.acknowledge(c.bus.user, level);
  return v < 0 ? M68K_VEC_AUTOVECTOR + level : (v & 0xFF);
}

static void take_interrupt(M68k& c, int level) {
  c.stopped = false;
  uint32_t pc = c.pc;
  uint16_t old_sr = enter_supervisor(c);
  c.sr = uint16_t((c.sr & ~M68K_IPL) | (level << 8));
  int vector = interrupt_vector(c, level);
  push32(c, pc);
  push16(c, old_sr);
  enter_handler(c, vector);
  c.instr_cycles = 44;
}

// A pending interrupt is one above the mask, or a fresh edge on level 7.
static int pending_interrupt(const M68k& c) {
  int mask = (c.sr >> 8) & 7;
  if (c.nmi_latched) return 7;
  if (c.irq_level > mask && c.irq_level < 7) return c.irq_level;
  return 0;
}

// One unit of work: a pending trace, a pending interrupt, a wait while stopped, or
// one instruction. Throws AddressFault; the callers turn it into the exception.
static void run_one(M68k& c, const DecodeTable& table) {
  c.instr_cycles = 0;
  if (c.trace_pending) {
    c.trace_pending = false;
    c.stopped = false;
    exception(c, M68K_VEC_TRACE, c.pc, 34);
    return;
  }
  int level = pending_interrupt(c);
  if (level) {
    if (level == 7) c.nmi_latched = false;
    take_interrupt(c, level);
    return;
  }
  if (c.stopped) {
    c.instr_cycles = 4;
    return;
  }
  bool tracing = (c.sr & M68K_T) != 0;
  c.instr_pc = c.pc;
  uint16_t op = fetch16(c);
  c.ir = op;
  c.fault_cycles = 0;
  c.trace_cancelled = false;
  table.handler[op](c, op);
  // The trace exception comes before the next instruction (and before interrupts).
  if (tracing && !c.trace_cancelled) c.trace_pending = true;
}

static bool idle(const M68k& c) { return c.halted || (c.stopped && !c.trace_pending && !pending_interrupt(c)); }

void m68k_init(M68k& cpu, const M68kBus& bus) {
  cpu = M68k{};
  cpu.bus = bus;
}

void m68k_reset(M68k& cpu) {
  cpu.halted = false;
  cpu.stopped = false;
  cpu.nmi_latched = false;
  cpu.trace_pending = false;
  if (!supervisor(cpu)) cpu.usp = cpu.a[7];
  cpu.sr = uint16_t(M68K_S | M68K_IPL);
  cpu.a[7] = read_vector(cpu, M68K_VEC_RESET_SSP);
  cpu.pc = read_vector(cpu, M68K_VEC_RESET_PC);
  if (cpu.pc & 1) cpu.halted = true;
  cpu.cycles += 40;
}

int m68k_step(M68k& cpu) {
  if (cpu.halted) {
    cpu.cycles += 4;
    return 4;
  }
  try {
    run_one(cpu, decode_table());
  } catch (const AddressFault&) {
    address_error(cpu);
  }
  cpu.cycles += uint64_t(cpu.instr_cycles);
  return cpu.instr_cycles;
}

uint64_t m68k_execute(M68k& cpu, uint64_t cycles) {
  const DecodeTable& table = decode_table();
  const uint64_t start = cpu.cycles;
  const uint64_t end = start + cycles;
  // The handler sits outside the instruction loop so that entering it costs nothing
  // per instruction (it is not free with set-jump/long-jump exception models).
  while (cpu.cycles < end && !idle(cpu)) {
    try {
      while (cpu.cycles < end && !idle(cpu)) {
        run_one(cpu, table);
        cpu.cycles += uint64_t(cpu.instr_cycles);
      }
    } catch (const AddressFault&) {
      address_error(cpu);
      cpu.cycles += uint64_t(cpu.instr_cycles);
    }
  }
  // Halted or stopped without an interrupt: nothing can happen until the caller
  // changes the inputs, so the rest of the budget passes idle.
  if (cpu.cycles < end) cpu.cycles = end;
  return cpu.cycles - start;
}

void m68k_set_irq(M68k& cpu, int level) {
  level = level < 0 ? 0 : level > 7 ? 7 : level;
  if (level == 7 && cpu.irq_level != 7) cpu.nmi_latched = true;
  cpu.irq_level = level;
}

uint32_t m68k_get_usp(const M68k& cpu) { return supervisor(cpu) ? cpu.usp : cpu.a[7]; }
uint32_t m68k_get_ssp(const M68k& cpu) { return supervisor(cpu) ? cpu.a[7] : cpu.ssp; }
void m68k_set_usp(M68k& cpu, uint32_t value) {
  if (supervisor(cpu)) cpu.usp = value;
  else cpu.a[7] = value;
}
void m68k_set_ssp(M68k& cpu, uint32_t value) {
  if (supervisor(cpu)) cpu.a[7] = value;
  else cpu.ssp = value;
}
void m68k_set_sr(M68k& cpu, uint16_t value) { set_sr(cpu, value); }
