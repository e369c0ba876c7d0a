// Data movement: MOVE MOVEA MOVEQ MOVEM MOVEP LEA PEA EXG SWAP EXT LINK UNLK,
// the status register moves and the immediate operations on CCR and SR.
#include <utility>

#include "m68k_internal.h"

namespace m68k {
namespace {

int ea_mode(uint32_t op) { return (op >> 3) & 7; }
int ea_reg(uint32_t op) { return op & 7; }
int reg9(uint32_t op) { return (op >> 9) & 7; }

// Cycle counts of the control-mode instructions by addressing mode:
// (An), -, -, d16(An), d8(An,Xn), abs.w, abs.l, d16(PC), d8(PC,Xn).
constexpr int kControlIndex[12] = {-1, -1, 0, -1, -1, 1, 2, 3, 4, 5, 6, -1};
constexpr int kLeaCycles[7] = {4, 8, 12, 8, 12, 8, 12};
constexpr int kPeaCycles[7] = {12, 16, 20, 16, 20, 16, 20};

int control_index(int mode, int reg) { return kControlIndex[mode < 7 ? mode : 7 + reg]; }

// Flags of MOVE.l when its write faults: the microcode has only got part of the way.
// A memory source leaves flags of its low word; the destination's address calculation
// then brings them up to date, except for (An) and (An)+, where the write comes first.
void move_long_fault_flags(M68k& c, uint32_t v, bool memory_source, int dest_mode, int dest_reg) {
  bool complete = dest_mode == 4 || (dest_mode == 7 && dest_reg <= 1);
  if (dest_mode == 2 || dest_mode == 3) {
    if (memory_source) set_logic_flags<2>(c, v);
  } else if (complete || memory_source) {
    set_logic_flags<4>(c, v);
  } else {
    // d16(An) and d8(An,Xn) after a register source: N and Z from the high word only.
    c.sr = uint16_t((c.sr & ~(M68K_N | M68K_Z)) | nz_flags<2>(v >> 16));
  }
}

// MOVE: flags come from the value moved, before the destination is written.
template <int S> void op_move(M68k& c, uint32_t op) {
  int sm = ea_mode(op);
  uint32_t v = read_ea<S>(c, sm, ea_reg(op));
  int dm = (op >> 6) & 7, dr = reg9(op);
  if (dm == 0) {
    set_logic_flags<S>(c, v);
    set_d<S>(c, dr, v);
    return;
  }
  uint32_t address;
  bool memory_source = sm >= 2 && !(sm == 7 && ea_reg(op) == 4);
  if (dm == 4) {
    // The predecrement costs no extra cycles as a MOVE destination. A long goes
    // out low word first, and the register is only stepped once the write is done.
    constexpr uint32_t step = S;
    address = c.a[dr] - ((S == 1 && dr == 7) ? 2 : step);
    c.fault_cycles = 4;
    // The next opcode has already reached the instruction register when this write faults.
    if (S == 2 && (address & 1)) c.ir = c.bus.read16(c.bus.user, c.pc & kAddressMask);
    if (S != 4) c.a[dr] = address;
  } else if (dm == 3) {
    address = c.a[dr];
  } else {
    address = ea_address<S>(c, dm, dr);
  }
  // The next instruction's prefetch happens before a write to (An), (An)+ or -(An).
  c.fault_pc = c.pc + (dm <= 4 ? 2 : 0);
  if (dm == 7 && dr == 1 && memory_source) {
    // After a memory source, an absolute long destination faults one word earlier.
    c.fault_pc -= 2;
    c.fault_cycles = -4;
  }
  if (S == 4 && (address & 1)) {
    move_long_fault_flags(c, v, memory_source, dm, dr);
    address_fault(c, dm == 4 ? address + 2 : address, false, false);
  }
  set_logic_flags<S>(c, v);
  write_mem<S>(c, address, v);
  if (dm == 3) c.a[dr] += (S == 1 && dr == 7) ? 2 : uint32_t(S);
  if (S == 4 && dm == 4) c.a[dr] = address;
}

template <int S> void op_movea(M68k& c, uint32_t op) {
  c.a[reg9(op)] = sext<S>(read_ea<S>(c, ea_mode(op), ea_reg(op)));
}

void op_moveq(M68k& c, uint32_t op) {
  uint32_t v = sext8(op & 0xFF);
  c.d[reg9(op)] = v;
  set_logic_flags<4>(c, v);
}

uint32_t& movem_register(M68k& c, int i) { return i < 8 ? c.d[i] : c.a[i - 8]; }

// MOVEM registers to memory. To -(An) the mask is reversed and A7 goes first.
template <int S> void op_movem_to_memory(M68k& c, uint32_t op) {
  uint16_t mask = fetch16(c);
  int mode = ea_mode(op), reg = ea_reg(op);
  if (mode == 4) {
    uint32_t address = c.a[reg];
    c.fault_pc = c.pc + 2;
    for (int i = 0; i < 16; ++i) {
      if (!(mask & (1u << i))) continue;
      address -= S;
      // Longs go out low word first.
      if (S == 4 && (address & 1)) address_fault(c, address + 2, false, false);
      write_mem<S>(c, address, movem_register(c, 15 - i));
    }
    c.a[reg] = address;
    return;
  }
  uint32_t address = ea_address<S>(c, mode, reg);
  c.fault_pc = c.pc + 2;
  for (int i = 0; i < 16; ++i) {
    if (!(mask & (1u << i))) continue;
    write_mem<S>(c, address, movem_register(c, i));
    address += S;
  }
}

// MOVEM memory to registers: words are sign-extended into whole registers; the
// microcode reads one word past the last register.
template <int S> void op_movem_to_registers(M68k& c, uint32_t op) {
  uint16_t mask = fetch16(c);
  int mode = ea_mode(op), reg = ea_reg(op);
  bool program = pc_relative(mode, reg);
  uint32_t address = mode == 3 ? c.a[reg] : ea_address<S>(c, mode, reg);
  c.fault_pc = c.pc + 2;
  for (int i = 0; i < 16; ++i) {
    if (!(mask & (1u << i))) continue;
    movem_register(c, i) = sext<S>(read_mem<S>(c, address, program));
    address += S;
  }
  read16(c, address, program);
  if (mode == 3) c.a[reg] = address;
}

// MOVEP: bytes at every other address.
template <int S> void op_movep(M68k& c, uint32_t op) {
  uint32_t address = c.a[ea_reg(op)] + sext16(fetch16(c));
  int dn = reg9(op);
  if (op & 0x80) {
    for (int shift = S * 8 - 8; shift >= 0; shift -= 8, address += 2) write8(c, address, c.d[dn] >> shift);
  } else {
    uint32_t v = 0;
    for (int i = 0; i < S; ++i, address += 2) v = (v << 8) | read8(c, address);
    set_d<S>(c, dn, v);
  }
}

void op_lea(M68k& c, uint32_t op) {
  int mode = ea_mode(op), reg = ea_reg(op);
  c.a[reg9(op)] = ea_address<4>(c, mode, reg);
  c.instr_cycles = kLeaCycles[control_index(mode, reg)];
}

void op_pea(M68k& c, uint32_t op) {
  int mode = ea_mode(op), reg = ea_reg(op);
  uint32_t address = ea_address<4>(c, mode, reg);
  c.fault_pc = c.pc + 2;
  c.instr_cycles = kPeaCycles[control_index(mode, reg)] - 8;
  push32(c, address);
}

void op_exg_dd(M68k& c, uint32_t op) {
  std::swap(c.d[reg9(op)], c.d[ea_reg(op)]);
  c.instr_cycles += 2;
}
void op_exg_aa(M68k& c, uint32_t op) {
  std::swap(c.a[reg9(op)], c.a[ea_reg(op)]);
  c.instr_cycles += 2;
}
void op_exg_da(M68k& c, uint32_t op) {
  std::swap(c.d[reg9(op)], c.a[ea_reg(op)]);
  c.instr_cycles += 2;
}

void op_swap(M68k& c, uint32_t op) {
  uint32_t& d = c.d[ea_reg(op)];
  d = (d >> 16) | (d << 16);
  set_logic_flags<4>(c, d);
}

void op_ext_w(M68k& c, uint32_t op) {
  int r = ea_reg(op);
  set_d<2>(c, r, sext8(c.d[r]));
  set_logic_flags<2>(c, c.d[r]);
}
void op_ext_l(M68k& c, uint32_t op) {
  int r = ea_reg(op);
  c.d[r] = sext16(c.d[r]);
  set_logic_flags<4>(c, c.d[r]);
}

void op_link(M68k& c, uint32_t op) {
  int r = ea_reg(op);
  uint32_t disp = sext16(fetch16(c));
  c.fault_pc = c.pc + 2;
  push32(c, c.a[r]);  // LINK A7 saves the value from before the push
  c.a[r] = c.a[7];
  c.a[7] += disp;
}

void op_unlk(M68k& c, uint32_t op) {
  int r = ea_reg(op);
  c.fault_pc = c.pc + 2;
  uint32_t frame = c.a[r];
  uint32_t saved = read32(c, frame);
  c.a[7] = frame + 4;
  c.a[r] = saved;
}

void op_move_to_usp(M68k& c, uint32_t op) {
  if (!supervisor(c)) return privilege_violation(c);
  c.usp = c.a[ea_reg(op)];
}
void op_move_from_usp(M68k& c, uint32_t op) {
  if (!supervisor(c)) return privilege_violation(c);
  c.a[ea_reg(op)] = c.usp;
}

// MOVE from SR is not privileged on the 68000; to memory it reads before writing.
void op_move_from_sr(M68k& c, uint32_t op) {
  Operand o{ea_mode(op), ea_reg(op), 0};
  read_operand<2>(c, o);
  write_operand<2>(c, o, c.sr);
  if (o.mode == 0) c.instr_cycles += 2;
}

void op_move_to_ccr(M68k& c, uint32_t op) {
  uint32_t v = read_ea<2>(c, ea_mode(op), ea_reg(op));
  set_ccr(c, v);
  c.instr_cycles += 8;
}

void op_move_to_sr(M68k& c, uint32_t op) {
  if (!supervisor(c)) return privilege_violation(c);
  uint32_t v = read_ea<2>(c, ea_mode(op), ea_reg(op));
  set_sr(c, uint16_t(v));
  c.instr_cycles += 8;
}

enum class Logic { And, Or, Eor };

uint16_t apply_logic(Logic l, uint16_t a, uint16_t b) {
  return l == Logic::And ? uint16_t(a & b) : l == Logic::Or ? uint16_t(a | b) : uint16_t(a ^ b);
}

template <Logic L> void op_logic_to_ccr(M68k& c, uint32_t) {
  uint16_t v = fetch16(c);
  set_ccr(c, apply_logic(L, c.sr & 0xFF, v & 0xFF));
  c.instr_cycles = 20;
}

template <Logic L> void op_logic_to_sr(M68k& c, uint32_t) {
  if (!supervisor(c)) return privilege_violation(c);
  uint16_t v = fetch16(c);
  set_sr(c, apply_logic(L, c.sr, v));
  c.instr_cycles = 20;
}

}  // namespace

void register_move(DecodeTable& t) {
  add(t, "0001 rrrm mm mmmrrr", op_move<1>, EA_DATA, EA_DATA_ALT);
  add(t, "0011 rrrm mm mmmrrr", op_move<2>, EA_ALL, EA_DATA_ALT);
  add(t, "0010 rrrm mm mmmrrr", op_move<4>, EA_ALL, EA_DATA_ALT);
  add(t, "0011 aaa0 01 mmmrrr", op_movea<2>, EA_ALL);
  add(t, "0010 aaa0 01 mmmrrr", op_movea<4>, EA_ALL);
  add(t, "0111 ddd0 dddd dddd", op_moveq);
  add(t, "0100 1000 10 mmmrrr", op_movem_to_memory<2>, EA_CONTROL_ALT | EA_PREDEC);
  add(t, "0100 1000 11 mmmrrr", op_movem_to_memory<4>, EA_CONTROL_ALT | EA_PREDEC);
  add(t, "0100 1100 10 mmmrrr", op_movem_to_registers<2>, EA_CONTROL | EA_POSTINC);
  add(t, "0100 1100 11 mmmrrr", op_movem_to_registers<4>, EA_CONTROL | EA_POSTINC);
  add(t, "0000 ddd1 00 001aaa", op_movep<2>);
  add(t, "0000 ddd1 01 001aaa", op_movep<4>);
  add(t, "0000 ddd1 10 001aaa", op_movep<2>);
  add(t, "0000 ddd1 11 001aaa", op_movep<4>);
  add(t, "0100 aaa1 11 mmmrrr", op_lea, EA_CONTROL);
  add(t, "0100 1000 01 mmmrrr", op_pea, EA_CONTROL);
  add(t, "1100 xxx1 0100 0yyy", op_exg_dd);
  add(t, "1100 xxx1 0100 1yyy", op_exg_aa);
  add(t, "1100 xxx1 1000 1yyy", op_exg_da);
  add(t, "0100 1000 0100 0rrr", op_swap);
  add(t, "0100 1000 1000 0rrr", op_ext_w);
  add(t, "0100 1000 1100 0rrr", op_ext_l);
  add(t, "0100 1110 0101 0rrr", op_link);
  add(t, "0100 1110 0101 1rrr", op_unlk);
  add(t, "0100 1110 0110 0rrr", op_move_to_usp);
  add(t, "0100 1110 0110 1rrr", op_move_from_usp);
  add(t, "0100 0000 11 mmmrrr", op_move_from_sr, EA_DATA_ALT);
  add(t, "0100 0100 11 mmmrrr", op_move_to_ccr, EA_DATA);
  add(t, "0100 0110 11 mmmrrr", op_move_to_sr, EA_DATA);
  add(t, "0000 0010 0011 1100", op_logic_to_ccr<Logic::And>);
  add(t, "0000 0000 0011 1100", op_logic_to_ccr<Logic::Or>);
  add(t, "0000 1010 0011 1100", op_logic_to_ccr<Logic::Eor>);
  add(t, "0000 0010 0111 1100", op_logic_to_sr<Logic::And>);
  add(t, "0000 0000 0111 1100", op_logic_to_sr<Logic::Or>);
  add(t, "0000 1010 0111 1100", op_logic_to_sr<Logic::Eor>);
}

}  // namespace m68k
