// The decoder's handling of encodings the 68000 does not have: each must raise the
// right exception rather than run as a neighbouring instruction.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "m68k_machine.h"

namespace sndh {

namespace {

struct Encoding {
  uint16_t opcode;
  int vector;  // exception expected, or -1 when the opcode is a valid instruction
  const char* what;
};

// Readable cases in test listings and CTest.
void PrintTo(const Encoding& e, std::ostream* os) {
  char opcode[8];
  std::snprintf(opcode, sizeof opcode, "%04X", e.opcode);
  *os << opcode << " " << e.what << ", vector " << e.vector;
}

class Decoder : public testing::TestWithParam<Encoding> {};

TEST_P(Decoder, RaisesTheExpectedException) {
  const Encoding& e = GetParam();
  TestMachine m;
  // The two zero words after the opcode serve as extension words for any encoding that reads
  // operands.
  m.boot({e.opcode, 0x0000, 0x0000});
  // An even address in A0, so that no address error interferes.
  m.cpu.a[0] = 0x2000;
  M68kStep(m.cpu);
  if (e.vector < 0) {
    // Valid instructions leave the PC in the code area, below the handler table at kHandlers.
    EXPECT_LT(m.cpu.pc, TestMachine::kHandlers) << e.what << " should run";
    return;
  }
  EXPECT_EQ(m.cpu.pc, TestMachine::handler(e.vector)) << e.what;
  // The stacked PC is the opcode's own address kCode, not the address after it.
  EXPECT_EQ(m.stacked_pc(), TestMachine::kCode) << "stacks the opcode's own address";
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, Decoder,
    testing::Values(
        Encoding{0x4AFC, M68K_VEC_ILLEGAL, "ILLEGAL"}, Encoding{0xA000, M68K_VEC_LINE_A, "line A"},
        Encoding{0xAFFF, M68K_VEC_LINE_A, "line A"}, Encoding{0xF000, M68K_VEC_LINE_F, "line F"},
        Encoding{0xFFFF, M68K_VEC_LINE_F, "line F"},
        Encoding{0x4E7A, M68K_VEC_ILLEGAL, "MOVEC (68010)"},
        Encoding{0x4E74, M68K_VEC_ILLEGAL, "RTD (68010)"},
        Encoding{0x49C0, M68K_VEC_ILLEGAL, "EXTB.L (68020)"},
        Encoding{0x4C00, M68K_VEC_ILLEGAL, "MULL (68020)"},
        Encoding{0x00FC, M68K_VEC_ILLEGAL, "ORI with size 11"},
        Encoding{0x1008, M68K_VEC_ILLEGAL, "MOVE.B from an address register"},
        Encoding{0x4EC0, M68K_VEC_ILLEGAL, "JMP Dn"}, Encoding{0x41C0, M68K_VEC_ILLEGAL, "LEA Dn"},
        Encoding{0x4E48 + 0x30, M68K_VEC_ILLEGAL, "unassigned 4E78"},
        Encoding{0x5048, -1, "ADDQ.W #8,A0"},
        Encoding{0x5008, M68K_VEC_ILLEGAL, "ADDQ.B to an address register"},
        Encoding{0xC188, -1, "EXG D0,A0"}, Encoding{0xC148, -1, "EXG A0,A0"},
        Encoding{0xC1C8, M68K_VEC_ILLEGAL, "MULS from an address register"},
        Encoding{0x0C3A, M68K_VEC_ILLEGAL, "CMPI to PC-relative (68020)"},
        Encoding{0x013C, -1, "BTST D0,#imm"}, Encoding{0x46FC, -1, "MOVE #imm,SR"}),
    [](const testing::TestParamInfo<Encoding>& info) {
      char name[16];
      // Names come from the opcode alone, so an opcode may appear only once in the list; "op_"
      // plus four hex digits and the terminator fit in 16 bytes.
      std::snprintf(name, sizeof name, "op_%04X", info.param.opcode);
      return std::string(name);
    });

}  // namespace

}  // namespace sndh
