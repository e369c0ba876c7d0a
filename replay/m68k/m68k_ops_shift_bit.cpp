// Shifts and rotates (register counts, immediate counts, memory by one) and the
// single-bit operations BTST BCHG BCLR BSET.
#include "m68k_internal.h"

namespace sndh {

namespace m68k {
namespace {

int EaMode(uint32_t op) { return (op >> 3) & 7; }
int EaReg(uint32_t op) { return op & 7; }
int Reg9(uint32_t op) { return (op >> 9) & 7; }

enum class Shift { As, Ls, Rox, Ro };

// Shifts `v` by `count` (0..63) and sets the flags. X is untouched by ROL/ROR and by
// a zero count; C takes X for ROXL/ROXR by zero.
template <Shift K, bool Left, int S>
uint32_t ApplyShift(M68k& c, uint32_t v, unsigned count) {
  constexpr unsigned bits = S * 8;
  v &= kMask<S>;
  bool carry = false, overflow = false;
  bool x = c.work.flag_x != 0;
  uint32_t r = v;
  if (count == 0) {
    if (K == Shift::Rox) carry = x;
  } else if constexpr (K == Shift::As || K == Shift::Ls) {
    if (Left) {
      carry = count < bits ? (v >> (bits - count)) & 1 : count == bits ? (v & 1) : false;
      r = count < bits ? (v << count) & kMask<S> : 0;
      if (K == Shift::As) {
        // V: the sign bit changed at some point during the shift.
        if (count >= bits) {
          overflow = v != 0;
        } else {
          uint32_t top = uint32_t(kMask<S> & ~(uint64_t(kMask<S>) >> (count + 1)));
          overflow = (v & top) != 0 && (v & top) != top;
        }
      }
    } else {
      bool negative = K == Shift::As && (v & kMsb<S>);
      if (count < bits) {
        carry = (v >> (count - 1)) & 1;
        r = K == Shift::As ? uint32_t(int32_t(Sext<S>(v)) >> count) & kMask<S> : v >> count;
      } else {
        carry = K == Shift::As ? negative : (count == bits && (v & kMsb<S>));
        r = negative ? kMask<S> : 0;
      }
    }
    x = carry;
  } else if constexpr (K == Shift::Ro) {
    unsigned n = count % bits;
    r = n == 0
            ? v
            : (Left ? ((v << n) | (v >> (bits - n))) : ((v >> n) | (v << (bits - n)))) & kMask<S>;
    carry = Left ? (r & 1) : (r & kMsb<S>) != 0;
  } else {
    // Rotate through X: a (bits + 1)-bit rotation.
    unsigned n = count % (bits + 1);
    uint64_t wide = (uint64_t(x) << bits) | v;
    uint64_t all = (uint64_t(1) << (bits + 1)) - 1;
    if (n)
      wide = Left ? (((wide << n) | (wide >> (bits + 1 - n))) & all)
                  : (((wide >> n) | (wide << (bits + 1 - n))) & all);
    r = uint32_t(wide) & kMask<S>;
    x = (wide >> bits) & 1;
    carry = x;
  }
  if (K != Shift::Ro && count != 0) c.work.flag_x = x;
  c.work.flag_n = c.work.flag_z = Top<S>(r);
  c.work.flag_c = carry;
  c.work.flag_v = overflow ? 0x80000000u : 0;
  return r;
}

template <Shift K, bool Left, int S>
void OpShiftRegister(M68k& c, uint32_t op) {
  int r = EaReg(op);
  unsigned count = (op & 0x20) ? (c.d[Reg9(op)] & 63) : (Reg9(op) ? Reg9(op) : 8);
  SetD<S>(c, r, ApplyShift<K, Left, S>(c, c.d[r], count));
  c.work.instr_cycles += (S == 4 ? 4 : 2) + 2 * int(count);
}

// The same for an immediate count, 1 to 8: told so, the compiler drops the cases of a
// zero count and of a count as wide as the operand (but for bytes).
template <Shift K, bool Left, int S>
void OpShiftImmediate(M68k& c, uint32_t op) {
  const unsigned count = ((Reg9(op) - 1) & 7) + 1;
  if (count == 0 || count > 8) __builtin_unreachable();
  int r = EaReg(op);
  SetD<S>(c, r, ApplyShift<K, Left, S>(c, c.d[r], count));
  c.work.instr_cycles += (S == 4 ? 4 : 2) + 2 * int(count);
}

template <Shift K, bool Left>
void OpShiftMemory(M68k& c, uint32_t op) {
  Operand o{EaMode(op), EaReg(op), 0};
  uint32_t v = ReadOperand<2>(c, o);
  WriteOperand<2>(c, o, ApplyShift<K, Left, 2>(c, v, 1));
}

enum class Bit { Tst, Chg, Clr, Set };

// Bit number from Dn or from an immediate word; modulo 32 in a register, 8 in memory.
template <Bit B, bool Immediate>
void OpBit(M68k& c, uint32_t op) {
  unsigned number = Immediate ? (Fetch16(c) & 0xFF) : c.d[Reg9(op)];
  int mode = EaMode(op), reg = EaReg(op);
  if (mode == 0) {
    number &= 31;
    uint32_t mask = 1u << number;
    uint32_t& d = c.d[reg];
    c.work.flag_z = d & mask;
    if constexpr (B == Bit::Chg)
      d ^= mask;
    else if constexpr (B == Bit::Clr)
      d &= ~mask;
    else if constexpr (B == Bit::Set)
      d |= mask;
    if constexpr (B == Bit::Tst)
      c.work.instr_cycles += 2;
    else if constexpr (B == Bit::Clr)
      c.work.instr_cycles += number < 16 ? 4 : 6;
    else
      c.work.instr_cycles += number < 16 ? 2 : 4;
    return;
  }
  number &= 7;
  uint32_t mask = 1u << number;
  if constexpr (B == Bit::Tst) {
    uint32_t v = ReadEa<1>(c, mode, reg);
    if (mode == 7 && reg == 4) c.work.instr_cycles += 2;
    c.work.flag_z = v & mask;
  } else {
    Operand o{mode, reg, 0};
    uint32_t v = ReadOperand<1>(c, o);
    c.work.flag_z = v & mask;
    if constexpr (B == Bit::Chg)
      v ^= mask;
    else if constexpr (B == Bit::Clr)
      v &= ~mask;
    else
      v |= mask;
    WriteOperand<1>(c, o, v);
  }
}

// Arithmetic and logical shifts of registers are common in players, rotates are not;
// the common ones by an immediate count also get a copy of their own (bit 5 clear).
template <Shift K, bool Left, int S>
void AddShiftRegister(DecodeTable& t, const char* pattern) {
  if constexpr (K == Shift::As || K == Shift::Ls) {
    AddPattern(t, pattern, Chained<OpShiftRegister<K, Left, S>>);
    if constexpr (kHotCopies)
      AddPattern(t, pattern, Chained<OpShiftImmediate<K, Left, S>>, kNoEa, kNoEa, 0x20, 0);
  } else {
    AddPattern(t, pattern, General<OpShiftRegister<K, Left, S>>);
  }
}

template <Shift K>
void AddShifts(DecodeTable& t, const char* rb, const char* rw, const char* rl, const char* m) {
  AddShiftRegister<K, false, 1>(t, rb);
  AddShiftRegister<K, false, 2>(t, rw);
  AddShiftRegister<K, false, 4>(t, rl);
  AddPatternHot<OpShiftMemory<K, false>>(t, m, EA_MEMORY_ALT);
}

template <Shift K>
void AddShiftsLeft(DecodeTable& t, const char* rb, const char* rw, const char* rl, const char* m) {
  AddShiftRegister<K, true, 1>(t, rb);
  AddShiftRegister<K, true, 2>(t, rw);
  AddShiftRegister<K, true, 4>(t, rl);
  AddPatternHot<OpShiftMemory<K, true>>(t, m, EA_MEMORY_ALT);
}

}  // namespace

void RegisterShiftBit(DecodeTable& t) {
  // Register shifts: "1110 ccc d ss i tt rrr" (count/register, direction, size, i/r, type).
  AddShifts<Shift::As>(t, "1110 ccc0 00i0 0rrr", "1110 ccc0 01i0 0rrr", "1110 ccc0 10i0 0rrr",
                       "1110 0000 11 mmmrrr");
  AddShiftsLeft<Shift::As>(t, "1110 ccc1 00i0 0rrr", "1110 ccc1 01i0 0rrr", "1110 ccc1 10i0 0rrr",
                           "1110 0001 11 mmmrrr");
  AddShifts<Shift::Ls>(t, "1110 ccc0 00i0 1rrr", "1110 ccc0 01i0 1rrr", "1110 ccc0 10i0 1rrr",
                       "1110 0010 11 mmmrrr");
  AddShiftsLeft<Shift::Ls>(t, "1110 ccc1 00i0 1rrr", "1110 ccc1 01i0 1rrr", "1110 ccc1 10i0 1rrr",
                           "1110 0011 11 mmmrrr");
  AddShifts<Shift::Rox>(t, "1110 ccc0 00i1 0rrr", "1110 ccc0 01i1 0rrr", "1110 ccc0 10i1 0rrr",
                        "1110 0100 11 mmmrrr");
  AddShiftsLeft<Shift::Rox>(t, "1110 ccc1 00i1 0rrr", "1110 ccc1 01i1 0rrr", "1110 ccc1 10i1 0rrr",
                            "1110 0101 11 mmmrrr");
  AddShifts<Shift::Ro>(t, "1110 ccc0 00i1 1rrr", "1110 ccc0 01i1 1rrr", "1110 ccc0 10i1 1rrr",
                       "1110 0110 11 mmmrrr");
  AddShiftsLeft<Shift::Ro>(t, "1110 ccc1 00i1 1rrr", "1110 ccc1 01i1 1rrr", "1110 ccc1 10i1 1rrr",
                           "1110 0111 11 mmmrrr");

  AddPatternHot<OpBit<Bit::Tst, false>>(t, "0000 ddd1 00 mmmrrr", EA_DATA);
  AddPatternHot<OpBit<Bit::Chg, false>>(t, "0000 ddd1 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpBit<Bit::Clr, false>, 0>(t, "0000 ddd1 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpBit<Bit::Set, false>>(t, "0000 ddd1 11 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpBit<Bit::Tst, true>, 5>(t, "0000 1000 00 mmmrrr", EA_DATA & ~EA_IMM);
  AddPatternHot<OpBit<Bit::Chg, true>>(t, "0000 1000 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpBit<Bit::Clr, true>, 7>(t, "0000 1000 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpBit<Bit::Set, true>>(t, "0000 1000 11 mmmrrr", EA_DATA_ALT);
}

}  // namespace m68k

}  // namespace sndh
