// Emulated 68000 clock cycles per second of host time on a loop of ordinary code:
// memory loads and stores, arithmetic, a shift, a compare, a short branch and DBRA.
// An 8 MHz ST needs 8 million per second; the target is 100 million.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "m68k.h"

namespace sndh {

namespace {

struct Ram {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1u << 20, 0);
};

uint8_t Read8(void* user, uint32_t a) { return static_cast<Ram*>(user)->bytes[a & 0xFFFFF]; }
uint16_t Read16(void* user, uint32_t a) {
  const uint8_t* p = &static_cast<Ram*>(user)->bytes[a & 0xFFFFF];
  return uint16_t(p[0] << 8 | p[1]);
}
void Write8(void* user, uint32_t a, uint8_t v) { static_cast<Ram*>(user)->bytes[a & 0xFFFFF] = v; }
void Write16(void* user, uint32_t a, uint16_t v) {
  uint8_t* p = &static_cast<Ram*>(user)->bytes[a & 0xFFFFF];
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// start: lea $2000.w,a0 / lea $3000.w,a1 / move.w #999,d7
// inner: move.l (a0)+,d0 / add.l d0,d1 / move.w d1,(a1)+ / eor.w d2,d1 / lsl.l #2,d3
//        addq.w #1,d4 / cmp.w d4,d5 / bne.s skip / moveq #0,d4
// skip:  dbra d7,inner / bra.s start
const uint16_t kProgram[] = {0x41F8, 0x2000, 0x43F8, 0x3000, 0x3E3C, 0x03E7,
                             0x2018, 0xD280, 0x32C1, 0xB541, 0xE58B, 0x5244,
                             0xBA44, 0x6602, 0x7800, 0x51CF, 0xFFEC, 0x60DC};

// A processor at the loop's start, with its own memory.
struct Machine {
  Ram ram;
  M68k cpu;
};

void StartMachine(Machine& m) {
  const uint32_t origin = 0x1000;
  for (size_t i = 0; i < std::size(kProgram); ++i)
    Write16(&m.ram, origin + uint32_t(2 * i), kProgram[i]);
  Write16(&m.ram, 0, 0x0008);  // reset SSP = $80000
  Write16(&m.ram, 2, 0x0000);
  Write16(&m.ram, 4, 0x0000);  // reset PC = origin
  Write16(&m.ram, 6, uint16_t(origin));
  M68kBus bus;
  bus.user = &m.ram;
  bus.read8 = Read8;
  bus.read16 = Read16;
  bus.write8 = Write8;
  bus.write16 = Write16;
  bus.ram = m.ram.bytes.data();
  bus.ram_read_size = bus.ram_write_size = uint32_t(m.ram.bytes.size());
  M68kInit(m.cpu, bus);
  M68kReset(m.cpu);
  m.cpu.d[5] = 7;
}

// Instructions per clock cycle of the loop, counted one step at a time.
double InstructionsPerCycle() {
  Machine m;
  StartMachine(m);
  const uint64_t start = m.cpu.cycles;
  const int steps = 200000;
  for (int i = 0; i < steps; ++i) M68kStep(m.cpu);
  return double(steps) / double(m.cpu.cycles - start);
}

void BM_M68kCyclesPerSecond(benchmark::State& state) {
  const double instructions_per_cycle = InstructionsPerCycle();
  Machine m;
  StartMachine(m);
  uint64_t cycles = 0;
  for (auto _ : state) cycles += M68kExecute(m.cpu, 160256);  // one PAL ST frame
  const uint32_t origin = 0x1000, end = origin + uint32_t(sizeof kProgram);
  if (m.cpu.halted || m.cpu.pc < origin || m.cpu.pc >= end)
    state.SkipWithError("the loop did not run as written");
  // Rates are per second of this process's CPU time, so other load on the machine
  // does not count against the interpreter; the Time column shows wall-clock time.
  state.counters["emulated_cycles_per_second"] =
      benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
  state.counters["instructions_per_second"] =
      benchmark::Counter(double(cycles) * instructions_per_cycle, benchmark::Counter::kIsRate);
  state.counters["ns_per_instruction"] =
      benchmark::Counter(double(cycles) * instructions_per_cycle,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["times_8MHz_ST"] =
      benchmark::Counter(double(cycles) / 8021247.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_M68kCyclesPerSecond)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace sndh

BENCHMARK_MAIN();
