// A bare 68000 machine for the tests: 1 MB of RAM (mirrored through the 24-bit space),
// every exception vector pointing at its own two-word handler (NOP, NOP).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "m68k.h"

namespace sndh {

struct TestMachine {
  std::vector<uint8_t> ram = std::vector<uint8_t>(1u << 20, 0);
  M68k cpu;
  int acknowledged_level = 0;
  int vector_to_supply = -1;  // what the device answers at interrupt acknowledge
  int device_resets = 0;

  static constexpr uint32_t kCode = 0x1000;
  static constexpr uint32_t kStack = 0x8000;
  static constexpr uint32_t kHandlers = 0x40000;

  static uint32_t handler(int vector) { return kHandlers + uint32_t(vector) * 16; }

  TestMachine() {
    M68kBus bus;
    bus.user = this;
    bus.read8 = [](void* u, uint32_t a) { return static_cast<TestMachine*>(u)->ram[a & 0xFFFFF]; };
    bus.read16 = [](void* u, uint32_t a) { return static_cast<TestMachine*>(u)->peek16(a); };
    bus.write8 = [](void* u, uint32_t a, uint8_t v) {
      static_cast<TestMachine*>(u)->ram[a & 0xFFFFF] = v;
    };
    bus.write16 = [](void* u, uint32_t a, uint16_t v) {
      static_cast<TestMachine*>(u)->poke16(a, v);
    };
    bus.acknowledge = [](void* u, int level) {
      auto* m = static_cast<TestMachine*>(u);
      m->acknowledged_level = level;
      return m->vector_to_supply;
    };
    bus.reset_devices = [](void* u) { ++static_cast<TestMachine*>(u)->device_resets; };
    M68kInit(cpu, bus);
    for (int v = 2; v < 256; ++v) {
      poke32(uint32_t(v) * 4, handler(v));
      poke16(handler(v), 0x4E71);
      poke16(handler(v) + 2, 0x4E71);
    }
    poke32(0, kStack);
    poke32(4, kCode);
  }

  uint16_t peek16(uint32_t a) const {
    return uint16_t(ram[a & 0xFFFFF] << 8 | ram[(a + 1) & 0xFFFFF]);
  }
  uint32_t peek32(uint32_t a) const { return uint32_t(peek16(a)) << 16 | peek16(a + 2); }
  void poke16(uint32_t a, uint16_t v) {
    ram[a & 0xFFFFF] = uint8_t(v >> 8);
    ram[(a + 1) & 0xFFFFF] = uint8_t(v);
  }
  void poke32(uint32_t a, uint32_t v) {
    poke16(a, uint16_t(v >> 16));
    poke16(a + 2, uint16_t(v));
  }

  // Loads code at kCode (the rest of the code area is NOPs) and resets the processor.
  void boot(std::initializer_list<uint16_t> code, uint16_t sr = 0x2700) {
    for (uint32_t a = kCode; a < kCode + 0x100; a += 2) poke16(a, 0x4E71);
    uint32_t a = kCode;
    for (uint16_t w : code) poke16(a, w), a += 2;
    M68kReset(cpu);
    M68kSetSr(cpu, sr);
  }

  // The exception frame of a group 1 or 2 exception or interrupt at the stack pointer.
  uint16_t stacked_sr() const { return peek16(cpu.a[7]); }
  uint32_t stacked_pc() const { return peek32(cpu.a[7] + 2); }
};

}  // namespace sndh
