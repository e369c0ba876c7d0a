// M68kExecute against M68kStep: running a budget in one call, in small slices or one
// instruction at a time must give the same registers, memory and cycle count, with
// interrupts raised by bus writes and SR changes in the loop (they stop the threaded
// dispatch), with and without the direct RAM window; and a run ended early by a yield
// stops where stepping gets to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "m68k.h"

namespace sndh {

namespace {

constexpr uint32_t kRaiseIrq = 0xFF0000;  // a word written here asserts level 5
constexpr uint32_t kLowerIrq = 0xFF0002;  // and here releases it

struct Machine {
  std::vector<uint8_t> ram = std::vector<uint8_t>(1u << 16, 0);
  M68k cpu;
  int irq_writes = 0;
};

void Poke16(Machine& m, uint32_t a, uint16_t v) {
  m.ram[a & 0xFFFF] = uint8_t(v >> 8);
  m.ram[(a + 1) & 0xFFFF] = uint8_t(v);
}

void Load(Machine& m, uint32_t at, std::initializer_list<uint16_t> words) {
  for (uint16_t w : words) Poke16(m, at, w), at += 2;
}

void Boot(Machine& m, bool ram_window) {
  M68kBus bus;
  bus.user = &m;
  bus.read8 = [](void* u, uint32_t a) { return static_cast<Machine*>(u)->ram[a & 0xFFFF]; };
  bus.read16 = [](void* u, uint32_t a) {
    const auto& r = static_cast<Machine*>(u)->ram;
    return uint16_t(r[a & 0xFFFF] << 8 | r[(a + 1) & 0xFFFF]);
  };
  bus.write8 = [](void* u, uint32_t a, uint8_t v) {
    static_cast<Machine*>(u)->ram[a & 0xFFFF] = v;
  };
  bus.write16 = [](void* u, uint32_t a, uint16_t v) {
    auto& m = *static_cast<Machine*>(u);
    if (a == kRaiseIrq || a == kLowerIrq) {
      ++m.irq_writes;
      M68kSetIrq(m.cpu, a == kRaiseIrq ? 5 : 0);
      return;
    }
    Poke16(m, a, v);
  };
  if (ram_window) {
    bus.ram = m.ram.data();
    bus.ram_read_size = bus.ram_write_size = uint32_t(m.ram.size());
  }
  Load(m, 0, {0x0000, 0x8000, 0x0000, 0x1000});  // reset SSP $8000, PC $1000
  Load(m, 29 * 4, {0x0000, 0x3000});             // level 5 autovector
  Load(m, 0x1000,
       {
           0x7000,                  // moveq #0,d0
           0x7E00,                  // moveq #0,d7
           0x41F8, 0x2000,          // outer: lea $2000.w,a0
           0x323C, 0x0031,          // move.w #49,d1
           0x20C0,                  // inner: move.l d0,(a0)+
           0x5680,                  // addq.l #3,d0
           0xE588,                  // lsl.l #2,d0
           0x51C9, 0xFFF8,          // dbra d1,inner
           0x33C0, 0x00FF, 0x0000,  // move.w d0,$FF0000 (raise level 5)
           0x46FC, 0x2700,          // move #$2700,sr (masked)
           0x4E71,                  // nop
           0x46FC, 0x2000,          // move #$2000,sr (taken here)
           0x60DC,                  // bra.s outer
       });
  Load(m, 0x3000,
       {
           0x5287,                          // addq.l #1,d7
           0x33FC, 0x0000, 0x00FF, 0x0002,  // move.w #0,$FF0002 (release)
           0x4E73,                          // rte
       });
  M68kInit(m.cpu, bus);
  M68kReset(m.cpu);
}

// Runs until the first instruction boundary at or past `until` cycles.
void RunBySteps(Machine& m, uint64_t until) {
  while (m.cpu.cycles < until) M68kStep(m.cpu);
}
void RunBySlices(Machine& m, uint64_t until, uint64_t slice) {
  while (m.cpu.cycles < until) M68kExecute(m.cpu, std::min(slice, until - m.cpu.cycles));
}

struct Case {
  uint64_t slice;
  bool ram_window;
};

// Readable cases in test listings and CTest.
void PrintTo(const Case& c, std::ostream* os) {
  *os << "slice=" << c.slice << (c.ram_window ? ",ram_window" : ",callbacks");
}

class ExecuteMatchesSteps : public testing::TestWithParam<Case> {};

TEST_P(ExecuteMatchesSteps, SameStateAtTheSameCycle) {
  constexpr uint64_t kUntil = 300000;
  Machine stepped, run;
  Boot(stepped, false);
  Boot(run, GetParam().ram_window);
  RunBySteps(stepped, kUntil);
  RunBySlices(run, kUntil, GetParam().slice);

  // The program really ran its interrupts: one per pass of about 2,400 cycles.
  EXPECT_GT(stepped.cpu.d[7], 100u);
  EXPECT_EQ(run.irq_writes, stepped.irq_writes);
  EXPECT_EQ(run.cpu.cycles, stepped.cpu.cycles);
  EXPECT_EQ(run.cpu.pc, stepped.cpu.pc);
  EXPECT_EQ(run.cpu.sr, stepped.cpu.sr);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(run.cpu.d[i], stepped.cpu.d[i]) << "d" << i;
    EXPECT_EQ(run.cpu.a[i], stepped.cpu.a[i]) << "a" << i;
  }
  EXPECT_TRUE(run.ram == stepped.ram);
}

INSTANTIATE_TEST_SUITE_P(Slices, ExecuteMatchesSteps,
                         testing::Values(Case{1, false}, Case{37, true}, Case{5000, false},
                                         Case{5000, true}, Case{300000, true}));

// A yield ends M68kExecute at the boundary where stepping reaches the same place: asked
// for by a bus callback (after the write to $FF0000, at $101C), by a jump into the
// watched range (the level-5 handler at $3000, before it runs), or, with
// yield_on_stop, by a STOP.
TEST(ExecuteYields, AtTheBoundaryStepsReach) {
  const auto yield_on_raise = [](void* u, uint32_t a, uint16_t v) {
    auto& m = *static_cast<Machine*>(u);
    if (a == kRaiseIrq)
      M68kYield(m.cpu);
    else
      Poke16(m, a, v);
  };
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "bus callback" : "watched jump");
    Machine run, stepped;
    Boot(run, true);
    Boot(stepped, false);
    const uint32_t stop_at = way == 0 ? 0x101C : 0x3000;
    if (way == 0) {
      run.cpu.bus.write16 = yield_on_raise;
    } else {
      run.cpu.watch_start = 0x3000;
      run.cpu.watch_size = 2;
    }
    const uint64_t ran = M68kExecute(run.cpu, 100000);
    while (stepped.cpu.pc != stop_at) M68kStep(stepped.cpu);
    EXPECT_LT(ran, 100000u);
    EXPECT_EQ(run.cpu.pc, stop_at);
    EXPECT_EQ(run.cpu.cycles, stepped.cpu.cycles);
    EXPECT_EQ(run.cpu.d[0], stepped.cpu.d[0]);
    EXPECT_EQ(run.cpu.sr, stepped.cpu.sr);
    // The next call goes on from there.
    EXPECT_GT(M68kExecute(run.cpu, 1000), 0u);
  }
  for (bool yield_on_stop : {false, true}) {
    Machine m;
    Boot(m, true);
    Load(m, 0x4000, {0x4E72, 0x2700});  // stop #$2700
    m.cpu.pc = 0x4000;
    m.cpu.yield_on_stop = yield_on_stop;
    EXPECT_EQ(M68kExecute(m.cpu, 1000), yield_on_stop ? 4u : 1000u);
    EXPECT_TRUE(m.cpu.stopped);
  }
}

}  // namespace

}  // namespace sndh
