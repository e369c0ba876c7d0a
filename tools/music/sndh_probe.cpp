#include "sndh_probe.h"

#include <algorithm>
#include <cstring>

#include "m68k.h"

namespace {

constexpr uint32_t kRamSize = 1u << 20;
constexpr uint32_t kLoadAddress = 0x10000;
constexpr uint32_t kStackTop = 0x8000;
constexpr uint32_t kReturnAddress = 0x400;  // holds STOP: a call has returned when PC gets here
constexpr uint32_t kFaultHandler = 0x500;   // every exception vector points here
constexpr uint64_t kMaxInstructions = 1000000;

struct Machine {
  std::vector<uint8_t> ram = std::vector<uint8_t>(kRamSize, 0);
  uint8_t ym_select = 0xFF;
  YmFrame ym;
};

bool IsYm(uint32_t address) { return (address & 0xFFFF00) == 0xFF8800; }

void YmWrite(Machine& m, uint32_t address, uint8_t value) {
  if ((address & 2) == 0) {
    m.ym_select = value;
  } else if (m.ym_select < 16) {
    m.ym.regs[m.ym_select] = value;
    if (m.ym_select == 13) m.ym.shape_written = true;
  }
}

uint8_t Read8(void* user, uint32_t address) {
  Machine& m = *static_cast<Machine*>(user);
  if (address < kRamSize) return m.ram[address];
  if (IsYm(address) && (address & 3) == 0) return m.ym_select < 16 ? m.ym.regs[m.ym_select] : 0xFF;
  return 0xFF;
}

uint16_t Read16(void* user, uint32_t address) {
  return static_cast<uint16_t>(Read8(user, address) << 8 | Read8(user, address + 1));
}

void Write8(void* user, uint32_t address, uint8_t value) {
  Machine& m = *static_cast<Machine*>(user);
  if (address < kRamSize) {
    m.ram[address] = value;
  } else if (IsYm(address) && (address & 1) == 0) {
    YmWrite(m, address, value);
  }
}

void Write16(void* user, uint32_t address, uint16_t value) {
  Machine& m = *static_cast<Machine*>(user);
  if (address < kRamSize) {
    m.ram[address] = static_cast<uint8_t>(value >> 8);
    m.ram[address + 1] = static_cast<uint8_t>(value);
  } else if (IsYm(address)) {
    YmWrite(m, address, static_cast<uint8_t>(value >> 8));
  }
}

// Calls the entry at `offset` of the file and runs until it returns.
bool Call(Machine& m, M68k& cpu, uint32_t offset, int d0, std::string* error) {
  cpu.d[0] = static_cast<uint32_t>(d0) & 0xFFFF;
  for (int i = 1; i < 8; ++i) cpu.d[i] = 0;
  for (int i = 0; i < 7; ++i) cpu.a[i] = 0;
  cpu.a[7] = kStackTop - 4;
  m.ram[kStackTop - 4] = 0;
  m.ram[kStackTop - 3] = 0;
  m.ram[kStackTop - 2] = kReturnAddress >> 8;
  m.ram[kStackTop - 1] = kReturnAddress & 0xFF;
  cpu.pc = kLoadAddress + offset;
  cpu.stopped = false;
  for (uint64_t n = 0; n < kMaxInstructions; ++n) {
    if (cpu.pc == kReturnAddress) return true;
    if (cpu.pc == kFaultHandler) {
      *error = "exception at about " + std::to_string(cpu.instr_pc - kLoadAddress) + " in the file";
      return false;
    }
    if (cpu.halted) {
      *error = "the processor halted";
      return false;
    }
    m68k_step(cpu);
  }
  *error = "a call did not return within a million instructions";
  return false;
}

}  // namespace

SndhRun RunSndh(const std::vector<uint8_t>& sndh, int subtune, int frames) {
  SndhRun run;
  if (sndh.size() < 16 || sndh.size() > kRamSize - kLoadAddress - 0x10000) {
    run.error = "not an SNDH image of a usable size";
    return run;
  }
  Machine m;
  std::memcpy(&m.ram[kLoadAddress], sndh.data(), sndh.size());
  for (uint32_t vector = 2; vector < 64; ++vector) {
    m.ram[vector * 4 + 2] = kFaultHandler >> 8;
    m.ram[vector * 4 + 3] = kFaultHandler & 0xFF;
  }
  M68kBus bus;
  bus.user = &m;
  bus.read8 = Read8;
  bus.read16 = Read16;
  bus.write8 = Write8;
  bus.write16 = Write16;
  M68k cpu;
  m68k_init(cpu, bus);
  m68k_set_sr(cpu, M68K_S | 0x0700);
  uint64_t start = cpu.cycles;
  if (!Call(m, cpu, 0, subtune, &run.error)) return run;
  run.init_cycles = cpu.cycles - start;
  for (int f = 0; f < frames; ++f) {
    m.ym.shape_written = false;
    start = cpu.cycles;
    if (!Call(m, cpu, 8, 0, &run.error)) return run;
    run.max_play_cycles = std::max(run.max_play_cycles, cpu.cycles - start);
    run.frames.push_back(m.ym);
  }
  m.ym.shape_written = false;
  if (!Call(m, cpu, 4, 0, &run.error)) return run;
  run.after_exit = m.ym;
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
