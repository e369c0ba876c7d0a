// Data movement: MOVE MOVEA MOVEQ MOVEM MOVEP LEA PEA EXG SWAP EXT LINK UNLK,
// the status register moves and the immediate operations on CCR and SR.
#include <bit>
#include <utility>

#include "m68k_internal.h"

namespace sndh {

namespace m68k {
namespace {

int EaMode(uint32_t op) { return (op >> 3) & 7; }
int EaReg(uint32_t op) { return op & 7; }
int Reg9(uint32_t op) { return (op >> 9) & 7; }

// Cycle counts of the control-mode instructions by addressing mode:
// (An), -, -, d16(An), d8(An,Xn), abs.w, abs.l, d16(PC), d8(PC,Xn).
constexpr int kControlIndex[12] = {-1, -1, 0, -1, -1, 1, 2, 3, 4, 5, 6, -1};
constexpr int kLeaCycles[7] = {4, 8, 12, 8, 12, 8, 12};
constexpr int kPeaCycles[7] = {12, 16, 20, 16, 20, 16, 20};

int ControlIndex(int mode, int reg) { return kControlIndex[mode < 7 ? mode : 7 + reg]; }

// Flags of MOVE.l when its write faults: the microcode has only got part of the way.
// The ALU tests a long as two word steps: the low-word step sets N and Z from the low
// word and clears V and C; the high-word step sets N from its word's sign, only keeps Z
// set if that word is zero, and leaves V and C alone. Both together give the long's
// flags. Which steps have run when the write starts depends on the path:
//   register or immediate source to (An) or (An)+: neither, the flags are as they were;
//   memory source to (An) or (An)+: the low-word step, which ends the source read;
//   register or immediate source to d16(An) or d8(An,Xn): the high-word step only;
//   memory source to an absolute long address: the low-word step, then the high-word
//     step in the cycle that carries the address's high word from the prefetch register
//     to the address unit over the data bus, so that word is what it tests;
//   every other path: both steps, on the value.
void LowWordStep(M68k& c, uint32_t v) { SetLogicFlags<2>(c, v); }
void HighWordStep(M68k& c, uint16_t word) {
  uint16_t sr = uint16_t(GetSr(c) & ~M68K_N);
  if (word & 0x8000) sr |= M68K_N;
  if (word) sr &= uint16_t(~M68K_Z);
  SetCcr(c, sr);
}

void MoveLongFaultFlags(M68k& c, uint32_t v, bool memory_source, int dest_mode, int dest_reg,
                        uint32_t address) {
  if (dest_mode == 2 || dest_mode == 3) {
    if (memory_source) LowWordStep(c, v);
  } else if (dest_mode == 5 || dest_mode == 6) {
    if (memory_source) LowWordStep(c, v);
    HighWordStep(c, uint16_t(v >> 16));
  } else if (dest_mode == 7 && dest_reg == 1 && memory_source) {
    LowWordStep(c, v);
    HighWordStep(c, uint16_t(address >> 16));
  } else {
    LowWordStep(c, v);
    HighWordStep(c, uint16_t(v >> 16));
  }
}

// MOVE: flags come from the value moved, before the destination is written.
template <int S>
void OpMove(M68k& c, uint32_t op) {
  int sm = EaMode(op);
  uint32_t v = ReadEa<S>(c, sm, EaReg(op));
  int dm = (op >> 6) & 7, dr = Reg9(op);
  if (dm == 0) {
    SetLogicFlags<S>(c, v);
    SetD<S>(c, dr, v);
    return;
  }
  uint32_t address;
  bool memory_source = sm >= 2 && !(sm == 7 && EaReg(op) == 4);
  if (dm == 4) {
    // The predecrement costs no extra cycles as a MOVE destination. A long goes
    // out low word first, and the register is only stepped once the write is done.
    constexpr uint32_t step = S;
    address = c.a[dr] - ((S == 1 && dr == 7) ? 2 : step);
    c.work.fault_cycles = 4;
    // The next opcode has already reached the instruction register when this write faults.
    if (S == 2 && (address & 1)) c.ir = c.bus.read16(c.bus.user, c.pc & kAddressMask);
    if (S != 4) c.a[dr] = address;
  } else if (dm == 3) {
    address = c.a[dr];
  } else {
    address = EaAddress<S>(c, dm, dr);
  }
  // The next instruction's prefetch happens before a write to (An), (An)+ or -(An).
  c.work.fault_pc = c.pc + (dm <= 4 ? 2 : 0);
  if (dm == 7 && dr == 1 && memory_source) {
    // After a memory source, an absolute long destination faults one word earlier.
    c.work.fault_pc -= 2;
    c.work.fault_cycles = -4;
  }
  if (S == 4 && (address & 1)) {
    MoveLongFaultFlags(c, v, memory_source, dm, dr, address);
    RaiseAddressFault(c, dm == 4 ? address + 2 : address, false, false);
  }
  SetLogicFlags<S>(c, v);
  WriteMem<S>(c, address, v);
  if (dm == 3) c.a[dr] += (S == 1 && dr == 7) ? 2 : uint32_t(S);
  if (S == 4 && dm == 4) c.a[dr] = address;
}

template <int S>
void OpMovea(M68k& c, uint32_t op) {
  c.a[Reg9(op)] = Sext<S>(ReadEa<S>(c, EaMode(op), EaReg(op)));
}

void OpMoveq(M68k& c, uint32_t op) {
  uint32_t v = Sext8(op & 0xFF);
  c.d[Reg9(op)] = v;
  SetLogicFlags<4>(c, v);
}

uint32_t& MovemRegister(M68k& c, int i) { return i < 8 ? c.d[i] : c.a[i - 8]; }

// MOVEM registers to memory. To -(An) the mask is reversed and A7 goes first.
template <int S>
void OpMovemToMemory(M68k& c, uint32_t op) {
  uint16_t mask = Fetch16(c);
  int mode = EaMode(op), reg = EaReg(op);
  if (mode == 4) {
    uint32_t address = c.a[reg];
    c.work.fault_pc = c.pc + 2;
    // The set bits in order, without a branch for each clear one.
    for (uint32_t bits = mask; bits; bits &= bits - 1) {
      const int i = std::countr_zero(bits);
      address -= S;
      // Longs go out low word first.
      if (S == 4 && (address & 1)) RaiseAddressFault(c, address + 2, false, false);
      WriteMem<S>(c, address, MovemRegister(c, 15 - i));
    }
    c.a[reg] = address;
    return;
  }
  uint32_t address = EaAddress<S>(c, mode, reg);
  c.work.fault_pc = c.pc + 2;
  for (uint32_t bits = mask; bits; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    WriteMem<S>(c, address, MovemRegister(c, i));
    address += S;
  }
}

// MOVEM memory to registers: words are sign-extended into whole registers; the
// microcode reads one word past the last register.
template <int S>
void OpMovemToRegisters(M68k& c, uint32_t op) {
  uint16_t mask = Fetch16(c);
  int mode = EaMode(op), reg = EaReg(op);
  bool program = PcRelative(mode, reg);
  uint32_t address = mode == 3 ? c.a[reg] : EaAddress<S>(c, mode, reg);
  c.work.fault_pc = c.pc + 2;
  for (uint32_t bits = mask; bits; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    MovemRegister(c, i) = Sext<S>(ReadMem<S>(c, address, program));
    address += S;
  }
  Read16(c, address, program);
  if (mode == 3) c.a[reg] = address;
}

// MOVEP: bytes at every other address.
template <int S>
void OpMovep(M68k& c, uint32_t op) {
  uint32_t address = c.a[EaReg(op)] + Sext16(Fetch16(c));
  int dn = Reg9(op);
  if (op & 0x80) {
    for (int shift = S * 8 - 8; shift >= 0; shift -= 8, address += 2)
      Write8(c, address, c.d[dn] >> shift);
  } else {
    uint32_t v = 0;
    for (int i = 0; i < S; ++i, address += 2) v = (v << 8) | Read8(c, address);
    SetD<S>(c, dn, v);
  }
}

void OpLea(M68k& c, uint32_t op) {
  int mode = EaMode(op), reg = EaReg(op);
  c.a[Reg9(op)] = EaAddress<4>(c, mode, reg);
  c.work.instr_cycles = kLeaCycles[ControlIndex(mode, reg)];
}

void OpPea(M68k& c, uint32_t op) {
  int mode = EaMode(op), reg = EaReg(op);
  uint32_t address = EaAddress<4>(c, mode, reg);
  c.work.fault_pc = c.pc + 2;
  c.work.instr_cycles = kPeaCycles[ControlIndex(mode, reg)] - 8;
  Push32(c, address);
}

void OpExgDd(M68k& c, uint32_t op) {
  std::swap(c.d[Reg9(op)], c.d[EaReg(op)]);
  c.work.instr_cycles += 2;
}
void OpExgAa(M68k& c, uint32_t op) {
  std::swap(c.a[Reg9(op)], c.a[EaReg(op)]);
  c.work.instr_cycles += 2;
}
void OpExgDa(M68k& c, uint32_t op) {
  std::swap(c.d[Reg9(op)], c.a[EaReg(op)]);
  c.work.instr_cycles += 2;
}

void OpSwap(M68k& c, uint32_t op) {
  uint32_t& d = c.d[EaReg(op)];
  d = (d >> 16) | (d << 16);
  SetLogicFlags<4>(c, d);
}

void OpExtW(M68k& c, uint32_t op) {
  int r = EaReg(op);
  SetD<2>(c, r, Sext8(c.d[r]));
  SetLogicFlags<2>(c, c.d[r]);
}
void OpExtL(M68k& c, uint32_t op) {
  int r = EaReg(op);
  c.d[r] = Sext16(c.d[r]);
  SetLogicFlags<4>(c, c.d[r]);
}

void OpLink(M68k& c, uint32_t op) {
  int r = EaReg(op);
  uint32_t disp = Sext16(Fetch16(c));
  c.work.fault_pc = c.pc + 2;
  Push32(c, c.a[r]);  // LINK A7 saves the value from before the push
  c.a[r] = c.a[7];
  c.a[7] += disp;
}

void OpUnlk(M68k& c, uint32_t op) {
  int r = EaReg(op);
  c.work.fault_pc = c.pc + 2;
  uint32_t frame = c.a[r];
  uint32_t saved = Read32(c, frame);
  c.a[7] = frame + 4;
  c.a[r] = saved;
}

void OpMoveToUsp(M68k& c, uint32_t op) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  c.usp = c.a[EaReg(op)];
}
void OpMoveFromUsp(M68k& c, uint32_t op) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  c.a[EaReg(op)] = c.usp;
}

// MOVE from SR is not privileged on the 68000; to memory it reads before writing.
void OpMoveFromSr(M68k& c, uint32_t op) {
  Operand o{EaMode(op), EaReg(op), 0};
  ReadOperand<2>(c, o);
  WriteOperand<2>(c, o, GetSr(c));
  if (o.mode == 0) c.work.instr_cycles += 2;
}

void OpMoveToCcr(M68k& c, uint32_t op) {
  uint32_t v = ReadEa<2>(c, EaMode(op), EaReg(op));
  SetCcr(c, v);
  c.work.instr_cycles += 8;
}

void OpMoveToSr(M68k& c, uint32_t op) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  uint32_t v = ReadEa<2>(c, EaMode(op), EaReg(op));
  SetSr(c, uint16_t(v));
  c.work.instr_cycles += 8;
}

enum class Logic { And, Or, Eor };

uint16_t ApplyLogic(Logic l, uint16_t a, uint16_t b) {
  return l == Logic::And ? uint16_t(a & b) : l == Logic::Or ? uint16_t(a | b) : uint16_t(a ^ b);
}

template <Logic L>
void OpLogicToCcr(M68k& c, uint32_t) {
  uint16_t v = Fetch16(c);
  SetCcr(c, ApplyLogic(L, GetSr(c) & 0xFF, v & 0xFF));
  c.work.instr_cycles = 20;
}

template <Logic L>
void OpLogicToSr(M68k& c, uint32_t) {
  if (!Supervisor(c)) return PrivilegeViolation(c);
  uint16_t v = Fetch16(c);
  SetSr(c, ApplyLogic(L, GetSr(c), v));
  c.work.instr_cycles = 20;
}

}  // namespace

void RegisterMove(DecodeTable& t) {
  AddMovePatternHot<OpMove<1>, Modes(3, 5), Modes(7, 7), Modes(6, 0), Modes(5, 0), Modes(0, 2),
                    Modes(5, 3), Modes(0, 5), Modes(0, 7), Modes(5, 5), Modes(0, 6), Modes(3, 7),
                    Modes(6, 7), Modes(3, 0), Modes(0, 3), Modes(7, 5)>(t, "0001 rrrm mm mmmrrr",
                                                                        EA_DATA, EA_DATA_ALT);
  AddMovePatternHot<OpMove<2>, Modes(5, 0), Modes(0, 5), Modes(6, 0), Modes(0, 0), Modes(7, 0),
                    Modes(2, 0), Modes(0, 7), Modes(0, 3)>(t, "0011 rrrm mm mmmrrr", EA_ALL,
                                                           EA_DATA_ALT);
  AddMovePatternHot<OpMove<4>, Modes(7, 7), Modes(1, 5), Modes(3, 0)>(t, "0010 rrrm mm mmmrrr",
                                                                      EA_ALL, EA_DATA_ALT);
  AddPatternHot<OpMovea<2>>(t, "0011 aaa0 01 mmmrrr", EA_ALL);
  AddPatternHot<OpMovea<4>, 5>(t, "0010 aaa0 01 mmmrrr", EA_ALL);
  AddPattern(t, "0111 ddd0 dddd dddd", Chained<OpMoveq>);
  AddPatternHot<OpMovemToMemory<2>>(t, "0100 1000 10 mmmrrr", EA_CONTROL_ALT | EA_PREDEC);
  AddPatternHot<OpMovemToMemory<4>, 2, 4>(t, "0100 1000 11 mmmrrr", EA_CONTROL_ALT | EA_PREDEC);
  AddPatternHot<OpMovemToRegisters<2>>(t, "0100 1100 10 mmmrrr", EA_CONTROL | EA_POSTINC);
  AddPatternHot<OpMovemToRegisters<4>, 2, 3>(t, "0100 1100 11 mmmrrr", EA_CONTROL | EA_POSTINC);
  AddPattern(t, "0000 ddd1 00 001aaa", General<OpMovep<2>>);
  AddPattern(t, "0000 ddd1 01 001aaa", General<OpMovep<4>>);
  AddPattern(t, "0000 ddd1 10 001aaa", General<OpMovep<2>>);
  AddPattern(t, "0000 ddd1 11 001aaa", General<OpMovep<4>>);
  AddPatternHot<OpLea, 5, 6, 7>(t, "0100 aaa1 11 mmmrrr", EA_CONTROL);
  AddPatternHot<OpPea>(t, "0100 1000 01 mmmrrr", EA_CONTROL);
  AddPattern(t, "1100 xxx1 0100 0yyy", General<OpExgDd>);
  AddPattern(t, "1100 xxx1 0100 1yyy", General<OpExgAa>);
  AddPattern(t, "1100 xxx1 1000 1yyy", General<OpExgDa>);
  AddPattern(t, "0100 1000 0100 0rrr", Chained<OpSwap>);
  AddPattern(t, "0100 1000 1000 0rrr", Chained<OpExtW>);
  AddPattern(t, "0100 1000 1100 0rrr", General<OpExtL>);
  AddPattern(t, "0100 1110 0101 0rrr", General<OpLink>);
  AddPattern(t, "0100 1110 0101 1rrr", General<OpUnlk>);
  AddPattern(t, "0100 1110 0110 0rrr", General<OpMoveToUsp>);
  AddPattern(t, "0100 1110 0110 1rrr", General<OpMoveFromUsp>);
  AddPatternHot<OpMoveFromSr>(t, "0100 0000 11 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpMoveToCcr>(t, "0100 0100 11 mmmrrr", EA_DATA);
  AddPatternHot<OpMoveToSr>(t, "0100 0110 11 mmmrrr", EA_DATA);
  AddPattern(t, "0000 0010 0011 1100", General<OpLogicToCcr<Logic::And>>);
  AddPattern(t, "0000 0000 0011 1100", General<OpLogicToCcr<Logic::Or>>);
  AddPattern(t, "0000 1010 0011 1100", General<OpLogicToCcr<Logic::Eor>>);
  AddPattern(t, "0000 0010 0111 1100", General<OpLogicToSr<Logic::And>>);
  AddPattern(t, "0000 0000 0111 1100", General<OpLogicToSr<Logic::Or>>);
  AddPattern(t, "0000 1010 0111 1100", General<OpLogicToSr<Logic::Eor>>);
}

}  // namespace m68k

}  // namespace sndh
