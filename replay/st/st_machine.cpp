#include "st_machine.h"

#include <algorithm>

namespace {

constexpr uint32_t kYmBase = 0xFF8800;
constexpr uint32_t kMfpBase = 0xFFFA00;
constexpr uint32_t kVblHandler = 0x660;
constexpr uint32_t kTimerCHandler = 0x680;
constexpr uint32_t kRts = 0x656;
constexpr uint32_t kOsHeader = 0x700;
constexpr uint32_t kKbdVectors = 0x780;

StMachine& machine(void* user) { return *static_cast<StMachine*>(user); }

bool is_ym(uint32_t a) { return (a & 0xFFFF00) == kYmBase; }
bool is_mfp(uint32_t a) { return (a & 0xFFFFC0) == kMfpBase; }

void update_irq(StMachine& st) {
  int level = mfp_interrupt_pending(st.mfp) ? 6 : (st.vbl_pending ? 4 : 0);
  m68k_set_irq(st.cpu, level);
}

double now(const StMachine& st) { return double(st.cpu.cycles); }

uint8_t io_read8(StMachine& st, uint32_t a) {
  if (is_ym(a)) {
    // Only $FF8800 and its mirrors with address bits 0 and 1 clear read the chip.
    if ((a & 3) != 0 || st.ym_select >= 16) return 0xFF;
    return ym_read(st.ym, st.ym_select);
  }
  if (is_mfp(a)) {
    if (!(a & 1)) return 0xFF;
    return mfp_read(st.mfp, int((a - kMfpBase - 1) / 2), now(st));
  }
  return 0;  // other I/O: nothing a tune depends on
}

void io_write8(StMachine& st, uint32_t a, uint8_t v) {
  if (is_ym(a)) {
    if (a & 2)
      st_ym_write(st, st.ym_select, v);
    else
      st.ym_select = v;
    return;
  }
  if (is_mfp(a) && (a & 1)) {
    mfp_write(st.mfp, int((a - kMfpBase - 1) / 2), v, now(st));
    update_irq(st);
  }
}

uint8_t bus_read8(void* user, uint32_t a) {
  StMachine& st = machine(user);
  if (a < kStRamSize) return st.ram[a];
  if (a >= 0xFF0000) return io_read8(st, a);
  return 0xFF;  // nothing answers: open bus
}

uint16_t bus_read16(void* user, uint32_t a) {
  StMachine& st = machine(user);
  if (a + 1 < kStRamSize) return uint16_t(st.ram[a] << 8 | st.ram[a + 1]);
  if (a >= 0xFF0000) return uint16_t(io_read8(st, a) << 8 | io_read8(st, a + 1));
  return 0xFFFF;
}

void bus_write8(void* user, uint32_t a, uint8_t v) {
  StMachine& st = machine(user);
  if (a < kStRamSize)
    st.ram[a] = v;
  else if (a >= 0xFF0000)
    io_write8(st, a, v);
}

void bus_write16(void* user, uint32_t a, uint16_t v) {
  StMachine& st = machine(user);
  if (a + 1 < kStRamSize) {
    st.ram[a] = uint8_t(v >> 8);
    st.ram[a + 1] = uint8_t(v);
  } else if (is_ym(a)) {
    io_write8(st, a, uint8_t(v >> 8));  // the chip sits on the upper data lines
  } else if (is_mfp(a)) {
    io_write8(st, a + 1, uint8_t(v));   // the MFP on the lower ones
  }
}

int bus_acknowledge(void* user, int level) {
  StMachine& st = machine(user);
  int vector = -1;
  if (level == 6) {
    vector = mfp_acknowledge(st.mfp);
    if (vector < 0) vector = M68K_VEC_SPURIOUS;
  } else if (level == 4) {
    st.vbl_pending = false;
  }
  update_irq(st);
  return vector;
}

void put_code(StMachine& st, uint32_t at, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) {
    st_poke16(st, at, w);
    at += 2;
  }
}

void install_low_memory(StMachine& st) {
  put_code(st, kStIdleLoop, {0x4E72, 0x2300, 0x60FA});   // stop #$2300; bra.s idle
  put_code(st, kStFaultStop, {0x4E72, 0x2700, 0x60FA});  // stop #$2700; bra.s fault
  put_code(st, kStTrapGemdos, {0x4E73});
  put_code(st, kStTrapBios, {0x4E73});
  put_code(st, kStTrapXbios, {0x4E73});
  put_code(st, kStRte, {0x4E73});
  put_code(st, kRts, {0x4E75});
  // VBL: count frames in _frclock and _vbclock.
  put_code(st, kVblHandler, {0x52B9, 0x0000, 0x0466, 0x52B9, 0x0000, 0x0462, 0x4E73});
  // Timer C: count _hz_200, end the interrupt (bclr #5,$FFFA11).
  put_code(st, kTimerCHandler,
           {0x52B9, 0x0000, 0x04BA, 0x08B9, 0x0005, 0x00FF, 0xFA11, 0x4E73});

  for (uint32_t v = 0; v < 256; ++v) st_poke32(st, v * 4, kStRte);
  for (uint32_t v = M68K_VEC_BUS_ERROR; v <= M68K_VEC_LINE_F; ++v) st_poke32(st, v * 4, kStFaultStop);
  st_poke32(st, 0, kStSupervisorStack);
  st_poke32(st, 4, kStIdleLoop);
  st_poke32(st, 0x70, kVblHandler);
  st_poke32(st, 0x84, kStTrapGemdos);
  st_poke32(st, 0xB4, kStTrapBios);
  st_poke32(st, 0xB8, kStTrapXbios);
  st_poke32(st, 0x114, kTimerCHandler);

  // System variables and an OS header that says TOS 1.04.
  st_poke32(st, 0x42E, kStRamSize);  // phystop
  st_poke32(st, 0x432, kStHeapStart);  // _membot
  st_poke32(st, 0x436, kStScreen);   // _memtop
  st_poke32(st, 0x44E, kStScreen);   // _v_bas_ad
  st_poke32(st, 0x4F2, kOsHeader);   // _sysbase
  put_code(st, kOsHeader, {0x602E, 0x0104});
  st_poke32(st, kOsHeader + 8, kOsHeader);
  for (uint32_t i = 0; i < 9; ++i) st_poke32(st, kKbdVectors + 4 * i, kRts);
}

bool in_idle_loop(const StMachine& st) {
  return st.cpu.pc >= kStIdleLoop && st.cpu.pc < kStIdleLoop + 6;
}

bool interrupt_deliverable(const M68k& cpu) {
  return cpu.irq_level > ((cpu.sr >> 8) & 7) || cpu.nmi_latched;
}

void park_after_fault(StMachine& st) {
  st.call = StCallState::Faulted;
  m68k_set_sr(st.cpu, 0x2700);
  st.cpu.a[7] = kStSupervisorStack;
  st.cpu.pc = kStIdleLoop;
  st.cpu.stopped = false;
  st.cpu.halted = false;
}

}  // namespace

uint8_t st_peek8(const StMachine& st, uint32_t a) { return a < kStRamSize ? st.ram[a] : 0; }
uint16_t st_peek16(const StMachine& st, uint32_t a) {
  return uint16_t(st_peek8(st, a) << 8 | st_peek8(st, a + 1));
}
uint32_t st_peek32(const StMachine& st, uint32_t a) {
  return uint32_t(st_peek16(st, a)) << 16 | st_peek16(st, a + 2);
}
void st_poke16(StMachine& st, uint32_t a, uint16_t v) {
  if (a + 1 >= kStRamSize) return;
  st.ram[a] = uint8_t(v >> 8);
  st.ram[a + 1] = uint8_t(v);
}
void st_poke32(StMachine& st, uint32_t a, uint32_t v) {
  st_poke16(st, a, uint16_t(v >> 16));
  st_poke16(st, a + 2, uint16_t(v));
}

void st_init(StMachine& st, uint32_t sample_rate) {
  std::fill(st.ram.begin(), st.ram.end(), 0);
  st.sample_rate = sample_rate ? sample_rate : kYmDefaultSampleRate;
  ym_init(st.ym, uint32_t(st.cpu_hz / 4), st.sample_rate);
  ym_write(st.ym, 7, 0xFF);  // every tone and noise gate shut until a tune opens them
  st.ym_select = 0;
  st.vbl_pending = false;
  st.next_vbl = st.cpu_hz / kStVblHz;
  st.heap_next = kStHeapStart;
  st.call = StCallState::Idle;
  st.call_started = 0;
  st.pending.clear();
  st.samples_rendered = 0;

  install_low_memory(st);

  // The MFP as TOS leaves it: vectors from $100 with software end of interrupt, and
  // timer C ticking at 200 Hz (prescale 64, data 192).
  mfp_reset(st.mfp, st.cpu_hz);
  st.mfp.regs[kMfpVr] = 0x48;
  mfp_set_timer(st.mfp, 2, 5, 192, 0);
  mfp_enable_channel(st.mfp, kMfpTimerChannel[2], true);

  M68kBus bus;
  bus.user = &st;
  bus.read8 = bus_read8;
  bus.read16 = bus_read16;
  bus.write8 = bus_write8;
  bus.write16 = bus_write16;
  bus.acknowledge = bus_acknowledge;
  m68k_init(st.cpu, bus);
  st.cpu.sr = 0x2300;
  st.cpu.a[7] = kStSupervisorStack;
  st.cpu.usp = kStUserStack;
  st.cpu.pc = kStIdleLoop;
}

bool st_call(StMachine& st, uint32_t address, uint32_t d0) {
  if (st.call == StCallState::Running || !in_idle_loop(st)) return false;
  M68k& cpu = st.cpu;
  m68k_set_sr(cpu, 0x2300);
  for (int i = 0; i < 8; ++i) cpu.d[i] = 0;
  for (int i = 0; i < 7; ++i) cpu.a[i] = 0;
  cpu.d[0] = d0;
  cpu.a[7] = kStSupervisorStack - 4;
  st_poke32(st, cpu.a[7], kStIdleLoop);
  cpu.pc = address & 0xFFFFFE;
  cpu.stopped = false;
  st.call = StCallState::Running;
  st.call_started = cpu.cycles;
  return true;
}

uint64_t st_cycle_of_sample(const StMachine& st, uint64_t sample) {
  uint64_t hz = uint64_t(st.cpu_hz);
  return (sample * hz + st.sample_rate - 1) / st.sample_rate;
}

void st_render_until(StMachine& st, uint64_t cycle) {
  uint64_t target = cycle * st.sample_rate / uint64_t(st.cpu_hz);
  if (target <= st.samples_rendered) return;
  size_t count = size_t(target - st.samples_rendered);
  size_t at = st.pending.size();
  st.pending.resize(at + count);
  ym_render(st.ym, st.pending.data() + at, count);
  st.samples_rendered = target;
}

void st_ym_write(StMachine& st, int reg, uint8_t value) {
  if (reg >= 16) return;  // deselected
  if (st.ym_write_hook) st.ym_write_hook(st.ym_write_user, st.cpu.cycles, reg, value);
  st_render_until(st, st.cpu.cycles);
  ym_write(st.ym, reg, value);
}

void st_run_until(StMachine& st, uint64_t cycle) {
  M68k& cpu = st.cpu;
  const double vbl_period = st.cpu_hz / kStVblHz;
  while (cpu.cycles < cycle) {
    double t = now(st);
    while (st.next_vbl <= t) {
      st.vbl_pending = true;
      st.next_vbl += vbl_period;
    }
    mfp_advance(st.mfp, t);
    update_irq(st);

    uint32_t pc = cpu.pc;
    if (st.call == StCallState::Running && in_idle_loop(st)) st.call = StCallState::Idle;
    if (pc == kStTrapGemdos || pc == kStTrapBios || pc == kStTrapXbios) {
      st_tos_trap(st);
      continue;
    }
    if (pc == kStFaultStop || cpu.halted) {
      park_after_fault(st);
      continue;
    }
    if (cpu.stopped && !interrupt_deliverable(cpu)) {
      // Nothing happens until the next interrupt source fires: skip to it.
      double next = std::min(st.next_vbl, mfp_next_event(st.mfp));
      uint64_t wake = next >= double(cycle) ? cycle : uint64_t(next) + 1;
      cpu.cycles = std::max(cpu.cycles + 4, wake);
      continue;
    }
    m68k_step(cpu);
  }
  st_render_until(st, cycle);
}
