// Program flow and system control: Bcc BRA BSR DBcc Scc JMP JSR RTS RTE RTR TRAP
// TRAPV STOP RESET NOP ILLEGAL TAS.
#include "m68k_internal.h"

namespace sndh {

namespace m68k {
namespace {

// Implements the 68000 branch, subroutine, return, trap and system-control instructions as
// handlers that take the CPU state and the opcode, and registers each of them in the decode table
// under its bit pattern. Most handlers set c.work.instr_cycles to a partial count before calling
// Jump, Push32 or Exception, and set the full count afterwards. That way each of those calls sees
// the cycles spent up to its own step. Privileged handlers check Supervisor first and return
// through PrivilegeViolation before they touch any state.
int EaMode(uint32_t op) { return (op >> 3) & 7; }
int EaReg(uint32_t op) { return op & 7; }

// Cycle counts by control mode: (An), d16(An), d8(An,Xn), abs.w, abs.l, d16(PC), d8(PC,Xn).
constexpr int kControlIndex[12] = {-1, -1, 0, -1, -1, 1, 2, 3, 4, 5, 6, -1};
constexpr int kJmpCycles[7] = {8, 10, 14, 10, 12, 10, 14};
// Each entry is 8 more than the matching JMP entry: the cost of pushing the 32-bit return address.
constexpr int kJsrCycles[7] = {16, 18, 22, 18, 20, 18, 22};

// Modes 0 to 6 index the table directly, and mode 7 uses 7 + reg. For example, abs.l (7,1) reads
// entry 8, giving column 4, and d16(PC) (7,2) reads entry 9, giving column 5.
int ControlIndex(int mode, int reg) { return kControlIndex[mode < 7 ? mode : 7 + reg]; }

// Branch displacement: 8-bit in the opcode, or a 16-bit extension word when that is 0.
void OpBcc(M68k& c, uint32_t op) {
  // The displacement is added to the pc after the opcode. For BRA.s with 0x10 at 0x1000, base is
  // 0x1002 and the target is 0x1012.
  uint32_t base = c.pc;
  uint32_t disp = Sext8(op & 0xFF);
  bool word = (op & 0xFF) == 0;
  // PeekExtension leaves pc alone, so a taken branch never skips the word; only the untaken path
  // steps over it.
  if (word) disp = Sext16(PeekExtension(c));
  int cc = (op >> 8) & 15;
  // cc 0 is BRA, which always branches without consulting Condition.
  if (cc == 0 || Condition(c, cc)) {
    c.work.instr_cycles = 6;
    Jump(c, base + disp, c.work.instr_pc + 2);
    c.work.instr_cycles = 10;
  } else {
    if (word) c.pc += 2;
    c.work.instr_cycles = word ? 12 : 8;
  }
}

void OpBsr(M68k& c, uint32_t op) {
  uint32_t base = c.pc;
  uint32_t disp = Sext8(op & 0xFF);
  bool word = (op & 0xFF) == 0;
  if (word) {
    disp = Sext16(PeekExtension(c));
    // pc must pass the extension word before the push, so the return address points after it.
    c.pc += 2;
  }
  c.work.instr_cycles = 6;
  Push32(c, c.pc);
  Jump(c, base + disp, base + disp);
  c.work.instr_cycles = 18;
}

void OpDbcc(M68k& c, uint32_t op) {
  uint32_t base = c.pc;
  uint32_t disp = Sext16(PeekExtension(c));
  if (Condition(c, (op >> 8) & 15)) {
    c.pc += 2;
    c.work.instr_cycles = 12;
    return;
  }
  int r = EaReg(op);
  // Only the low word counts. A low word of 0 wraps to 0xFFFF, which ends the loop instead of
  // branching.
  uint16_t count = uint16_t(c.d[r] - 1);
  if (count == 0xFFFF) {
    SetD<2>(c, r, count);
    c.pc += 2;
    c.work.instr_cycles = 14;
    return;
  }
  c.work.instr_cycles = 6;
  Jump(c, base + disp, c.work.instr_pc + 4);
  SetD<2>(c, r, count);
  c.work.instr_cycles = 10;
}

void OpScc(M68k& c, uint32_t op) {
  bool set = Condition(c, (op >> 8) & 15);
  Operand o{EaMode(op), EaReg(op), 0};
  // A memory destination is read before it is written; a data register destination skips the read.
  if (o.mode != 0) ReadOperand<1>(c, o);
  WriteOperand<1>(c, o, set ? 0xFF : 0);
  // A register destination costs 2 more cycles only when the condition is true.
  if (o.mode == 0 && set) c.work.instr_cycles += 2;
}

void OpJmp(M68k& c, uint32_t op) {
  int mode = EaMode(op), reg = EaReg(op);
  uint32_t target = EaAddress<4>(c, mode, reg);
  int cycles = kJmpCycles[ControlIndex(mode, reg)];
  c.work.instr_cycles = cycles - 4;
  Jump(c, target, c.work.instr_pc + 2);
  c.work.instr_cycles = cycles;
}

void OpJsr(M68k& c, uint32_t op) {
  int mode = EaMode(op), reg = EaReg(op);
  uint32_t target = EaAddress<4>(c, mode, reg);
  int cycles = kJsrCycles[ControlIndex(mode, reg)];
  c.work.instr_cycles = kJmpCycles[ControlIndex(mode, reg)] - 4;
  // An odd target reaches Jump before anything is pushed, with the JMP-style partial count.
  if (target & 1) Jump(c, target, c.pc);
  c.work.instr_cycles = cycles - 8;
  Push32(c, c.pc);
  Jump(c, target, c.pc);
  c.work.instr_cycles = cycles;
}

void OpRts(M68k& c, uint32_t) {
  uint32_t target = Pop32(c);
  Jump(c, target, c.work.instr_pc + 2);
  c.work.instr_cycles = 16;
}

void OpRte(M68k& c, uint32_t) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  uint16_t sr = Pop16(c);
  uint32_t target = Pop32(c);
  // SetSr runs after both pops, so they read the stack in use when RTE began.
  SetSr(c, sr);
  Jump(c, target, c.work.instr_pc + 2);
  c.work.instr_cycles = 20;
}

void OpRtr(M68k& c, uint32_t) {
  uint16_t ccr = Pop16(c);
  uint32_t target = Pop32(c);
  SetCcr(c, ccr);
  Jump(c, target, c.work.instr_pc + 2);
  c.work.instr_cycles = 20;
}

// The low 4 bits pick one of 16 trap vectors; the pushed pc is that of the next instruction.
void OpTrap(M68k& c, uint32_t op) { Exception(c, M68K_VEC_TRAP + int(op & 15), c.pc, 34); }

void OpTrapv(M68k& c, uint32_t) {
  // V is held in the sign bit of flag_v.
  if (int32_t(c.work.flag_v) < 0) Exception(c, M68K_VEC_TRAPV, c.pc, 34);
}

// Unlike TRAP, ILLEGAL passes the address of the faulting opcode itself.
void OpIllegal(M68k& c, uint32_t) { Exception(c, M68K_VEC_ILLEGAL, c.work.instr_pc, 34); }

void OpNop(M68k&, uint32_t) {}

void OpStop(M68k& c, uint32_t) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  // Fetch16 advances pc past the new SR word, so execution resumes after it.
  uint16_t sr = Fetch16(c);
  SetSr(c, sr);
  c.stopped = true;
  NoteEvent(c);
  c.work.instr_cycles = 4;
}

void OpReset(M68k& c, uint32_t) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  // The device-reset callback is optional; when it is null, only the cycles are charged.
  if (c.bus.reset_devices) c.bus.reset_devices(c.bus.user);
  c.work.instr_cycles = 132;
}

// TAS: test and set bit 7 in an indivisible read-modify-write cycle.
void OpTas(M68k& c, uint32_t op) {
  Operand o{EaMode(op), EaReg(op), 0};
  uint32_t v = ReadOperand<1>(c, o);
  // The flags come from the byte as read, before bit 7 is set.
  SetLogicFlags<1>(c, v);
  WriteOperand<1>(c, o, v | 0x80);
  if (o.mode != 0) c.work.instr_cycles += 2;
}

}  // namespace

void RegisterFlow(DecodeTable& t) {
  AddPatternHotConditions<OpBcc, 0, 3, 4, 6, 7, 10, 12, 15>(t, "0110 cccc dddd dddd");
  AddPattern(t, "0110 0001 dddd dddd", Chained<OpBsr>);
  AddPatternHotConditions<OpDbcc, 1>(t, "0101 cccc 1100 1rrr");
  AddPatternHotConditions<OpScc>(t, "0101 cccc 11 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpJmp>(t, "0100 1110 11 mmmrrr", EA_CONTROL);
  AddPatternHot<OpJsr>(t, "0100 1110 10 mmmrrr", EA_CONTROL);
  AddPattern(t, "0100 1110 0111 0101", Chained<OpRts>);
  AddPattern(t, "0100 1110 0111 0011", Chained<OpRte>);
  AddPattern(t, "0100 1110 0111 0111", General<OpRtr>);
  AddPattern(t, "0100 1110 0100 vvvv", General<OpTrap>);
  AddPattern(t, "0100 1110 0111 0110", General<OpTrapv>);
  AddPattern(t, "0100 1010 1111 1100", General<OpIllegal>);
  AddPattern(t, "0100 1110 0111 0001", General<OpNop>);
  AddPattern(t, "0100 1110 0111 0010", Chained<OpStop>);
  AddPattern(t, "0100 1110 0111 0000", General<OpReset>);
  AddPatternHot<OpTas>(t, "0100 1010 11 mmmrrr", EA_DATA_ALT);
}

}  // namespace m68k

}  // namespace sndh
