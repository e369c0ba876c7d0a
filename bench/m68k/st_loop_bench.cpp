// The 68000 inside the ST machine: the same loop of ordinary code as the bare
// interpreter's benchmark, run through StRunUntil, which advances the VBL and the MFP,
// updates the interrupt lines and checks the trap addresses around the instructions.
// The figure to watch is host time per emulated instruction against the bare core's.
// The sound is rendered at 1 kHz so that the YM2149's share stays out of the figure.
#include <benchmark/benchmark.h>

#include <iterator>

#include "m68k.h"
#include "st_machine.h"

using sndh::kStLoadAddress;
using sndh::StCall;
using sndh::StCallState;
using sndh::StMachine;
using sndh::StPendingCount;
using sndh::StRunUntil;
using sndh::StTakePending;

namespace {

// The loop of m68k_bench.cpp: loads, stores, arithmetic, a shift, a compare, a short
// branch and DBRA.
const uint16_t kProgram[] = {0x41F8, 0x2000, 0x43F8, 0x3000, 0x3E3C, 0x03E7,
                             0x2018, 0xD280, 0x32C1, 0xB541, 0xE58B, 0x5244,
                             0xBA44, 0x6602, 0x7800, 0x51CF, 0xFFEC, 0x60DC};
constexpr uint64_t kFrameCycles = 160256;

void LoadLoop(StMachine& st) {
  StInit(st, 1000);
  for (size_t i = 0; i < std::size(kProgram); ++i)
    StPoke16(st, kStLoadAddress + uint32_t(2 * i), kProgram[i]);
}

// Instructions per clock cycle of the loop inside the machine, counted by single steps
// of a second machine (interrupt handlers included).
double InstructionsPerCycle() {
  StMachine st;
  LoadLoop(st);
  StCall(st, kStLoadAddress, 0);
  st.cpu.d[5] = 7;
  const uint64_t start = st.cpu.cycles;
  const int steps = 200000;
  for (int i = 0; i < steps; ++i) StRunUntil(st, st.cpu.cycles + 1);
  return double(steps) / double(st.cpu.cycles - start);
}

void BM_StMachineLoop(benchmark::State& state) {
  const double instructions_per_cycle = InstructionsPerCycle();
  static StMachine st;
  LoadLoop(st);
  StCall(st, kStLoadAddress, 0);
  st.cpu.d[5] = 7;
  const uint64_t start = st.cpu.cycles;
  for (auto _ : state) {
    StRunUntil(st, st.cpu.cycles + kFrameCycles);
    StTakePending(st, StPendingCount(st));
  }
  if (st.call != StCallState::Running) state.SkipWithError("the loop did not keep running");
  const double instructions = double(st.cpu.cycles - start) * instructions_per_cycle;
  state.counters["instructions_per_second"] =
      benchmark::Counter(instructions, benchmark::Counter::kIsRate);
  state.counters["ns_per_instruction"] =
      benchmark::Counter(instructions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StMachineLoop)->Unit(benchmark::kMillisecond);

}  // namespace
