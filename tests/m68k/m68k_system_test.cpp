// Interrupts, STOP, trace and double faults: the parts of the 68000 that single
// instructions in isolation do not show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "m68k_machine.h"

namespace sndh {

namespace {

constexpr uint16_t NOP = 0x4E71;

struct InterruptCase {
  int mask;
  int level;
  bool taken;
};

// Readable cases in test listings and CTest.
void PrintTo(const InterruptCase& c, std::ostream* os) {
  *os << "mask " << c.mask << ", level " << c.level << (c.taken ? ", taken" : ", held");
}

class InterruptMask : public testing::TestWithParam<InterruptCase> {};

// A level is taken only when above the mask; level 7 is taken even at mask 7.
TEST_P(InterruptMask, TakesLevelsAboveTheMaskThroughTheirAutovector) {
  const InterruptCase t = GetParam();
  TestMachine m;
  const uint16_t sr = uint16_t(0x2000 | (t.mask << 8) | 0x1F);
  m.boot({NOP, NOP}, sr);
  M68kSetIrq(m.cpu, t.level);
  int cycles = M68kStep(m.cpu);
  if (!t.taken) {
    EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 2) << "the NOP ran";
    EXPECT_EQ(m.cpu.sr, sr);
    return;
  }
  EXPECT_EQ(cycles, 44);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_AUTOVECTOR + t.level));
  EXPECT_EQ((m.cpu.sr >> 8) & 7, t.level) << "the mask rises to the level taken";
  EXPECT_EQ(m.cpu.sr & 0x1F, 0x1F) << "condition codes are kept";
  EXPECT_EQ(m.stacked_sr(), sr);
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode);
  EXPECT_EQ(m.acknowledged_level, t.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, InterruptMask,
                         testing::Values(InterruptCase{0, 1, true}, InterruptCase{3, 3, false},
                                         InterruptCase{3, 4, true}, InterruptCase{5, 6, true},
                                         InterruptCase{6, 6, false}, InterruptCase{7, 6, false},
                                         InterruptCase{6, 7, true}, InterruptCase{7, 7, true},
                                         InterruptCase{0, 0, false}),
                         [](const testing::TestParamInfo<InterruptCase>& info) {
                           return "mask" + std::to_string(info.param.mask) + "_level" +
                                  std::to_string(info.param.level);
                         });

TEST(Interrupts, FromUserModeStackOnTheSupervisorStack) {
  TestMachine m;
  m.boot({NOP});
  M68kSetUsp(m.cpu, 0x6000);
  M68kSetSr(m.cpu, 0x0000);  // user mode, mask 0
  M68kSetIrq(m.cpu, 4);
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_AUTOVECTOR + 4));
  EXPECT_EQ(m.cpu.sr, 0x2400);
  EXPECT_EQ(m.cpu.a[7], TestMachine::kStack - 6);
  EXPECT_EQ(M68kGetUsp(m.cpu), 0x6000u);
  EXPECT_EQ(m.stacked_sr(), 0x0000);
}

TEST(Interrupts, DeviceSuppliedVector) {
  TestMachine m;
  m.vector_to_supply = 0x45;  // an MFP-style vector
  m.boot({NOP}, 0x2300);
  M68kSetIrq(m.cpu, 6);
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(0x45));
  EXPECT_EQ(m.acknowledged_level, 6);
}

TEST(Interrupts, LevelSevenIsEdgeTriggered) {
  TestMachine m;
  m.boot({NOP}, 0x2000);
  M68kSetIrq(m.cpu, 7);
  M68kStep(m.cpu);
  ASSERT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_AUTOVECTOR + 7));
  // Lowering the mask while the line stays at 7 does not interrupt again...
  M68kSetSr(m.cpu, 0x2000);
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_AUTOVECTOR + 7) + 2);
  // ...a new edge does.
  M68kSetIrq(m.cpu, 0);
  M68kSetIrq(m.cpu, 7);
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_AUTOVECTOR + 7));
  EXPECT_EQ(m.stacked_pc(), TestMachine::handler(M68K_VEC_AUTOVECTOR + 7) + 2);
}

TEST(Stop, WaitsForAnInterruptAboveTheNewMask) {
  TestMachine m;
  m.boot({0x4E72, 0x2300, NOP});  // stop #$2300
  M68kStep(m.cpu);
  ASSERT_TRUE(m.cpu.stopped);
  EXPECT_EQ(m.cpu.sr, 0x2300);

  // Stopped, the budget passes without progress.
  EXPECT_EQ(M68kExecute(m.cpu, 1000), 1000u);
  EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 4);

  M68kSetIrq(m.cpu, 3);  // not above the mask
  M68kExecute(m.cpu, 1000);
  EXPECT_TRUE(m.cpu.stopped);

  M68kSetIrq(m.cpu, 5);
  M68kStep(m.cpu);
  EXPECT_FALSE(m.cpu.stopped);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_AUTOVECTOR + 5));
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode + 4) << "returns to the instruction after STOP";
  EXPECT_EQ(m.stacked_sr(), 0x2300);
}

TEST(Trace, ExceptionFollowsEachInstructionRunWithTraceSet) {
  TestMachine m;
  m.boot({NOP, NOP}, 0xA700);
  EXPECT_EQ(M68kStep(m.cpu), 4);
  EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 2);
  EXPECT_EQ(M68kStep(m.cpu), 34);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_TRACE));
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode + 2);
  EXPECT_EQ(m.stacked_sr(), 0xA700);
  EXPECT_EQ(m.cpu.sr, 0x2700) << "the handler runs untraced";
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_TRACE) + 2);
}

TEST(Trace, RteIntoTracedCodeTracesTheFirstInstructionThere) {
  TestMachine m;
  // The handler of TRAP #0 returns with RTE; the stacked SR has T set.
  m.poke16(TestMachine::handler(M68K_VEC_TRAP), 0x4E73);
  m.boot({0x4E40, NOP, NOP}, 0x2700);  // trap #0
  M68kStep(m.cpu);
  m.poke16(m.cpu.a[7], 0xA700);
  M68kStep(m.cpu);  // rte
  EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 2);
  M68kStep(m.cpu);  // nop, traced
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_TRACE));
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode + 4);
}

TEST(Trace, IllegalInstructionIsNotTraced) {
  TestMachine m;
  m.boot({0x4AFC}, 0xA700);  // illegal
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_ILLEGAL));
  M68kStep(m.cpu);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_ILLEGAL) + 2)
      << "no trace exception in between";
}

TEST(Trace, WakesFromStop) {
  TestMachine m;
  m.boot({0x4E72, 0xA700}, 0xA700);  // stop #$a700 with trace on
  M68kStep(m.cpu);
  M68kStep(m.cpu);
  EXPECT_FALSE(m.cpu.stopped);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_TRACE));
}

TEST(AddressError, StacksTheLongFrame) {
  TestMachine m;
  m.boot({0x3010});  // move.w (a0),d0
  m.cpu.a[0] = 0x2001;
  EXPECT_EQ(M68kStep(m.cpu), 58);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_ADDRESS_ERROR));
  EXPECT_EQ(m.cpu.a[7], TestMachine::kStack - 14);
  EXPECT_EQ(m.peek16(m.cpu.a[7]), (0x3010 & 0xFFE0) | 0x10 | 5) << "read, supervisor data";
  EXPECT_EQ(m.peek32(m.cpu.a[7] + 2), 0x2001u);
  EXPECT_EQ(m.peek16(m.cpu.a[7] + 6), 0x3010);
  EXPECT_EQ(m.peek16(m.cpu.a[7] + 8), 0x2700);
  EXPECT_EQ(m.peek32(m.cpu.a[7] + 10), TestMachine::kCode + 2);
}

// MOVE.l to an odd address: the stacked SR holds the flags as far as the 68000 had set
// them when the write faulted. The ALU tests a long in two word steps, the low word's
// (N, Z, V and C cleared) and the high word's (N, and Z kept only for a zero word);
// which have run depends on the path (see MoveLongFaultFlags). After a memory source
// the step before an absolute long write tests the address's high word, not the data's.
TEST(AddressError, MoveLongStacksTheFlagsSetBeforeTheFaultingWrite) {
  struct Case {
    const char* what;
    std::initializer_list<uint16_t> code;
    uint32_t d0, a0, source;  // source: the long at $3000, where a1 points
    uint16_t ccr_before, ccr_stacked;
    uint32_t fault_address;
  };
  const uint16_t kN = M68K_N, kZ = M68K_Z, kV = M68K_V, kC = M68K_C;
  const Case cases[] = {
      {"d0,1(a0): zero high word, Z stays clear",
       {0x2140, 0x0001},
       0x00001234,
       0x2000,
       0,
       kV | kC,
       kV | kC,
       0x2001},
      {"d0,1(a0): zero high word, Z stays set",
       {0x2140, 0x0001},
       0x00001234,
       0x2000,
       0,
       kZ,
       kZ,
       0x2001},
      {"d0,1(a0): negative high word",
       {0x2140, 0x0001},
       0x80001234,
       0x2000,
       0,
       kZ | kC,
       kN | kC,
       0x2001},
      {"d0,1(a0,d1.w): a zero long leaves Z clear", {0x2180, 0x1001}, 0, 0x2000, 0, 0, 0, 0x2001},
      {"#$80000000,1(a0): the high word's step alone",
       {0x217C, 0x8000, 0x0000, 0x0001},
       0,
       0x2000,
       0,
       kZ | kV,
       kN | kV,
       0x2001},
      {"(a1),(a0): flags of the low word",
       {0x2091},
       0,
       0x2001,
       0x12340000,
       kN | kV | kC,
       kZ,
       0x2001},
      {"(a1)+,(a0)+: flags of the low word", {0x20D9}, 0, 0x2001, 0x00008000, kZ, kN, 0x2001},
      {"d0,(a0): flags untouched", {0x2080}, 0, 0x2001, 0, kN | kV, kN | kV, 0x2001},
      {"#0,(a0): flags untouched",
       {0x20BC, 0x0000, 0x0000},
       0,
       0x2001,
       0,
       kN | kC,
       kN | kC,
       0x2001},
      {"d0,$2001.w: flags of the whole long", {0x21C0, 0x2001}, 0, 0, 0, kN | kV | kC, kZ, 0x2001},
      {"(a1),1(a0): flags of the whole long",
       {0x2151, 0x0001},
       0,
       0x2000,
       0x80000000,
       kZ | kV | kC,
       kN,
       0x2001},
      {"(a1),-(a0): flags of the whole long", {0x2111}, 0, 0x2005, 0x00010000, kZ | kV, 0, 0x2003},
      {"d0,$80012001: flags of the whole long",
       {0x23C0, 0x8001, 0x2001},
       0,
       0,
       0,
       kV,
       kZ,
       0x80012001},
      {"(a1)+,$80012001: a zero long, negative address high word",
       {0x23D9, 0x8001, 0x2001},
       0,
       0,
       0,
       kZ | kV | kC,
       kN,
       0x80012001},
      {"(a1)+,$00002001: a zero long, zero address high word",
       {0x23D9, 0x0000, 0x2001},
       0,
       0,
       0,
       kN | kV,
       kZ,
       0x2001},
      {"(a1),$00012001: a negative long, positive address high word",
       {0x23D1, 0x0001, 0x2001},
       0,
       0,
       0x80000000,
       kN | kC,
       0,
       0x12001},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    TestMachine m;
    m.boot(t.code, uint16_t(0x2700 | t.ccr_before));
    m.poke32(0x3000, t.source);
    m.cpu.d[0] = t.d0;
    m.cpu.d[1] = 0;
    m.cpu.a[0] = t.a0;
    m.cpu.a[1] = 0x3000;
    M68kStep(m.cpu);
    ASSERT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_ADDRESS_ERROR));
    EXPECT_EQ(m.peek32(m.cpu.a[7] + 2), t.fault_address) << "the faulting address";
    EXPECT_EQ(m.peek16(m.cpu.a[7] + 8), 0x2700 | t.ccr_stacked);
  }
}

struct DoubleFaultCase {
  const char* what;
  uint32_t stack;
  uint32_t address_error_handler;
  uint16_t opcode;
};

void PrintTo(const DoubleFaultCase& c, std::ostream* os) {
  char text[80];
  std::snprintf(text, sizeof text, "%s: stack %06X, address error handler %06X, opcode %04X",
                c.what, static_cast<unsigned>(c.stack),
                static_cast<unsigned>(c.address_error_handler), c.opcode);
  *os << text;
}

class DoubleFault : public testing::TestWithParam<DoubleFaultCase> {};

// An address error while the processor is stacking an address-error frame, or fetching
// the first word of its handler, halts it until the next reset.
TEST_P(DoubleFault, HaltsUntilReset) {
  const DoubleFaultCase& t = GetParam();
  TestMachine m;
  m.poke32(M68K_VEC_ADDRESS_ERROR * 4, t.address_error_handler);
  m.boot({t.opcode});
  m.cpu.a[0] = 0x2001;
  m.cpu.a[7] = t.stack;
  M68kStep(m.cpu);
  ASSERT_TRUE(m.cpu.halted);
  const uint32_t pc = m.cpu.pc;
  EXPECT_EQ(M68kExecute(m.cpu, 500), 500u);
  EXPECT_EQ(m.cpu.pc, pc) << "nothing runs while halted";
  M68kSetIrq(m.cpu, 7);
  M68kExecute(m.cpu, 500);
  EXPECT_TRUE(m.cpu.halted) << "not even an interrupt restarts it";
  M68kReset(m.cpu);
  EXPECT_FALSE(m.cpu.halted);
  EXPECT_EQ(m.cpu.pc, TestMachine::kCode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleFault,
    testing::Values(DoubleFaultCase{"odd_stack", 0x7001, TestMachine::handler(3),
                                    0x3010},  // move.w (a0),d0
                    DoubleFaultCase{"odd_handler", 0x8000, 0x30001, 0x3010},
                    DoubleFaultCase{"trap_with_odd_stack", 0x7001, TestMachine::handler(3),
                                    0x4E40}),  // trap #0
    [](const testing::TestParamInfo<DoubleFaultCase>& info) {
      return std::string(info.param.what);
    });

TEST(Exceptions, TrapFromUserModeUsesTheSupervisorStackAndRteReturns) {
  TestMachine m;
  m.poke16(TestMachine::handler(M68K_VEC_TRAP + 3), 0x4E73);  // rte
  m.boot({0x4E43, NOP});                                      // trap #3
  M68kSetUsp(m.cpu, 0x6000);
  M68kSetSr(m.cpu, 0x0015);
  EXPECT_EQ(M68kStep(m.cpu), 34);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_TRAP + 3));
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode + 2);
  EXPECT_EQ(m.stacked_sr(), 0x0015);
  EXPECT_EQ(M68kStep(m.cpu), 20);
  EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 2);
  EXPECT_EQ(m.cpu.sr, 0x0015);
  EXPECT_EQ(m.cpu.a[7], 0x6000u);
  EXPECT_EQ(M68kGetSsp(m.cpu), TestMachine::kStack);
}

TEST(Reset, InstructionResetsDevicesOnlyInSupervisorMode) {
  TestMachine m;
  m.boot({0x4E70});  // reset
  EXPECT_EQ(M68kStep(m.cpu), 132);
  EXPECT_EQ(m.device_resets, 1);
  EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 2);

  m.boot({0x4E70}, 0x0000);
  M68kStep(m.cpu);
  EXPECT_EQ(m.device_resets, 1);
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_PRIVILEGE));
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode)
      << "privilege violations stack the instruction's own address";
}

// Callers write sr between calls (the ST machine and its TOS traps do): the next
// instruction runs with those condition codes and that mode, through M68kStep and
// M68kExecute alike.
TEST(StatusRegister, WrittenBetweenCallsIsTheOneTheNextInstructionSees) {
  for (bool execute : {false, true}) {
    SCOPED_TRACE(execute ? "M68kExecute" : "M68kStep");
    TestMachine m;
    // moveq #1,d0 / beq.s +2 / nop / addx.l d1,d0 / reset
    m.boot({0x7001, 0x6702, NOP, 0xD181, 0x4E70});
    const auto run_one = [&] { execute ? M68kExecute(m.cpu, 1) : M68kStep(m.cpu); };
    run_one();
    EXPECT_EQ(m.cpu.sr & M68K_Z, 0) << "moveq #1 clears Z";
    m.cpu.sr = 0x2704;
    run_one();
    EXPECT_EQ(m.cpu.pc, TestMachine::kCode + 6) << "beq sees the Z written";
    m.cpu.sr = 0x2710;
    run_one();
    EXPECT_EQ(m.cpu.d[0], 2u) << "addx adds the X written";
    m.cpu.sr = 0x0000;
    run_one();
    EXPECT_EQ(m.cpu.pc, TestMachine::handler(M68K_VEC_PRIVILEGE))
        << "reset in the user mode written";
  }
}

TEST(Execute, RunsWholeInstructionsUntilTheBudgetIsSpent) {
  TestMachine m;
  // loop: addq.l #1,d0 / bra.s loop   (8 + 10 cycles)
  m.boot({0x5280, 0x60FC});
  uint64_t ran = M68kExecute(m.cpu, 1000);
  EXPECT_GE(ran, 1000u);
  EXPECT_LT(ran, 1000u + 10);
  EXPECT_EQ(m.cpu.cycles, ran + 40) << "40 cycles of reset before";
  EXPECT_EQ(m.cpu.d[0], (ran + 17) / 18) << "one increment per 18-cycle loop";
}

}  // namespace

}  // namespace sndh
