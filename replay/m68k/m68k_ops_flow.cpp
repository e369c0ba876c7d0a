// Program flow and system control: Bcc BRA BSR DBcc Scc JMP JSR RTS RTE RTR TRAP
// TRAPV STOP RESET NOP ILLEGAL TAS.
#include "m68k_internal.h"

namespace m68k {
namespace {

int ea_mode(uint32_t op) { return (op >> 3) & 7; }
int ea_reg(uint32_t op) { return op & 7; }

// Cycle counts by control mode: (An), d16(An), d8(An,Xn), abs.w, abs.l, d16(PC), d8(PC,Xn).
constexpr int kControlIndex[12] = {-1, -1, 0, -1, -1, 1, 2, 3, 4, 5, 6, -1};
constexpr int kJmpCycles[7] = {8, 10, 14, 10, 12, 10, 14};
constexpr int kJsrCycles[7] = {16, 18, 22, 18, 20, 18, 22};

int control_index(int mode, int reg) { return kControlIndex[mode < 7 ? mode : 7 + reg]; }

// Branch displacement: 8-bit in the opcode, or a 16-bit extension word when that is 0.
void op_bcc(M68k& c, uint32_t op) {
  uint32_t base = c.pc;
  uint32_t disp = sext8(op & 0xFF);
  bool word = (op & 0xFF) == 0;
  if (word) disp = sext16(c.bus.read16(c.bus.user, c.pc & kAddressMask));
  int cc = (op >> 8) & 15;
  if (cc == 0 || condition(c, cc)) {
    c.instr_cycles = 6;
    jump(c, base + disp, c.instr_pc + 2);
    c.instr_cycles = 10;
  } else {
    if (word) c.pc += 2;
    c.instr_cycles = word ? 12 : 8;
  }
}

void op_bsr(M68k& c, uint32_t op) {
  uint32_t base = c.pc;
  uint32_t disp = sext8(op & 0xFF);
  bool word = (op & 0xFF) == 0;
  if (word) {
    disp = sext16(c.bus.read16(c.bus.user, c.pc & kAddressMask));
    c.pc += 2;
  }
  c.instr_cycles = 6;
  push32(c, c.pc);
  jump(c, base + disp, base + disp);
  c.instr_cycles = 18;
}

void op_dbcc(M68k& c, uint32_t op) {
  uint32_t base = c.pc;
  uint32_t disp = sext16(c.bus.read16(c.bus.user, c.pc & kAddressMask));
  if (condition(c, (op >> 8) & 15)) {
    c.pc += 2;
    c.instr_cycles = 12;
    return;
  }
  int r = ea_reg(op);
  uint16_t count = uint16_t(c.d[r] - 1);
  if (count == 0xFFFF) {
    set_d<2>(c, r, count);
    c.pc += 2;
    c.instr_cycles = 14;
    return;
  }
  c.instr_cycles = 6;
  jump(c, base + disp, c.instr_pc + 4);
  set_d<2>(c, r, count);
  c.instr_cycles = 10;
}

void op_scc(M68k& c, uint32_t op) {
  bool set = condition(c, (op >> 8) & 15);
  Operand o{ea_mode(op), ea_reg(op), 0};
  if (o.mode != 0) read_operand<1>(c, o);
  write_operand<1>(c, o, set ? 0xFF : 0);
  if (o.mode == 0 && set) c.instr_cycles += 2;
}

void op_jmp(M68k& c, uint32_t op) {
  int mode = ea_mode(op), reg = ea_reg(op);
  uint32_t target = ea_address<4>(c, mode, reg);
  int cycles = kJmpCycles[control_index(mode, reg)];
  c.instr_cycles = cycles - 4;
  jump(c, target, c.instr_pc + 2);
  c.instr_cycles = cycles;
}

void op_jsr(M68k& c, uint32_t op) {
  int mode = ea_mode(op), reg = ea_reg(op);
  uint32_t target = ea_address<4>(c, mode, reg);
  int cycles = kJsrCycles[control_index(mode, reg)];
  c.instr_cycles = kJmpCycles[control_index(mode, reg)] - 4;
  if (target & 1) jump(c, target, c.pc);
  c.instr_cycles = cycles - 8;
  push32(c, c.pc);
  c.pc = target;
  c.instr_cycles = cycles;
}

void op_rts(M68k& c, uint32_t) {
  uint32_t target = pop32(c);
  jump(c, target, c.instr_pc + 2);
  c.instr_cycles = 16;
}

void op_rte(M68k& c, uint32_t) {
  if (!supervisor(c)) return privilege_violation(c);
  uint16_t sr = pop16(c);
  uint32_t target = pop32(c);
  set_sr(c, sr);
  jump(c, target, c.instr_pc + 2);
  c.instr_cycles = 20;
}

void op_rtr(M68k& c, uint32_t) {
  uint16_t ccr = pop16(c);
  uint32_t target = pop32(c);
  set_ccr(c, ccr);
  jump(c, target, c.instr_pc + 2);
  c.instr_cycles = 20;
}

void op_trap(M68k& c, uint32_t op) { exception(c, M68K_VEC_TRAP + int(op & 15), c.pc, 34); }

void op_trapv(M68k& c, uint32_t) {
  if (c.sr & M68K_V) exception(c, M68K_VEC_TRAPV, c.pc, 34);
}

void op_illegal(M68k& c, uint32_t) { exception(c, M68K_VEC_ILLEGAL, c.instr_pc, 34); }

void op_nop(M68k&, uint32_t) {}

void op_stop(M68k& c, uint32_t) {
  if (!supervisor(c)) return privilege_violation(c);
  uint16_t sr = fetch16(c);
  set_sr(c, sr);
  c.stopped = true;
  c.instr_cycles = 4;
}

void op_reset(M68k& c, uint32_t) {
  if (!supervisor(c)) return privilege_violation(c);
  if (c.bus.reset_devices) c.bus.reset_devices(c.bus.user);
  c.instr_cycles = 132;
}

// TAS: test and set bit 7 in an indivisible read-modify-write cycle.
void op_tas(M68k& c, uint32_t op) {
  Operand o{ea_mode(op), ea_reg(op), 0};
  uint32_t v = read_operand<1>(c, o);
  set_logic_flags<1>(c, v);
  write_operand<1>(c, o, v | 0x80);
  if (o.mode != 0) c.instr_cycles += 2;
}

}  // namespace

void register_flow(DecodeTable& t) {
  add(t, "0110 cccc dddd dddd", op_bcc);
  add(t, "0110 0001 dddd dddd", op_bsr);
  add(t, "0101 cccc 1100 1rrr", op_dbcc);
  add(t, "0101 cccc 11 mmmrrr", op_scc, EA_DATA_ALT);
  add(t, "0100 1110 11 mmmrrr", op_jmp, EA_CONTROL);
  add(t, "0100 1110 10 mmmrrr", op_jsr, EA_CONTROL);
  add(t, "0100 1110 0111 0101", op_rts);
  add(t, "0100 1110 0111 0011", op_rte);
  add(t, "0100 1110 0111 0111", op_rtr);
  add(t, "0100 1110 0100 vvvv", op_trap);
  add(t, "0100 1110 0111 0110", op_trapv);
  add(t, "0100 1010 1111 1100", op_illegal);
  add(t, "0100 1110 0111 0001", op_nop);
  add(t, "0100 1110 0111 0010", op_stop);
  add(t, "0100 1110 0111 0000", op_reset);
  add(t, "0100 1010 11 mmmrrr", op_tas, EA_DATA_ALT);
}

}  // namespace m68k
