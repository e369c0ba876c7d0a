// Arithmetic and logic: ADD SUB CMP AND OR EOR in their register, address, immediate
// and quick forms, ADDX SUBX CMPM, NEG NEGX NOT CLR TST, MULU MULS DIVU DIVS,
// ABCD SBCD NBCD and CHK.
#include <bit>

#include "m68k_internal.h"

namespace m68k {
namespace {

int ea_mode(uint32_t op) { return (op >> 3) & 7; }
int ea_reg(uint32_t op) { return op & 7; }
int reg9(uint32_t op) { return (op >> 9) & 7; }
bool is_register_or_immediate(int mode, int reg) { return mode <= 1 || (mode == 7 && reg == 4); }

enum class Alu { Add, Sub, And, Or, Eor, Cmp };

template <Alu A, int S> uint32_t alu(M68k& c, uint32_t s, uint32_t d) {
  if constexpr (A == Alu::Add) {
    return add_flags<S>(c, s, d, 0, false, true);
  } else if constexpr (A == Alu::Sub) {
    return sub_flags<S>(c, s, d, 0, false, true);
  } else if constexpr (A == Alu::Cmp) {
    return sub_flags<S>(c, s, d, 0, false, false);
  } else {
    uint32_t r = A == Alu::And ? (s & d) : A == Alu::Or ? (s | d) : (s ^ d);
    set_logic_flags<S>(c, r);
    return r;
  }
}

// op <ea>,Dn
template <Alu A, int S> void op_ea_to_dn(M68k& c, uint32_t op) {
  int m = ea_mode(op), r = ea_reg(op), dn = reg9(op);
  uint32_t s = read_ea<S>(c, m, r);
  uint32_t res = alu<A, S>(c, s, c.d[dn]);
  if constexpr (A != Alu::Cmp) set_d<S>(c, dn, res);
  if constexpr (S == 4) {
    c.instr_cycles += 2;
    if (A != Alu::Cmp && is_register_or_immediate(m, r)) c.instr_cycles += 2;
  }
}

// op Dn,<ea> (read-modify-write; EOR also to a data register)
template <Alu A, int S> void op_dn_to_ea(M68k& c, uint32_t op) {
  Operand o{ea_mode(op), ea_reg(op), 0};
  uint32_t d = read_operand<S>(c, o);
  uint32_t res = alu<A, S>(c, c.d[reg9(op)], d);
  write_operand<S>(c, o, res);
  if (S == 4 && o.mode == 0) c.instr_cycles += 4;
}

// ADDA SUBA CMPA: word sources are sign-extended, flags only for CMPA.
template <Alu A, int S> void op_address(M68k& c, uint32_t op) {
  int m = ea_mode(op), r = ea_reg(op);
  uint32_t s = sext<S>(read_ea<S>(c, m, r));
  uint32_t& an = c.a[reg9(op)];
  if constexpr (A == Alu::Add) an += s;
  else if constexpr (A == Alu::Sub) an -= s;
  else sub_flags<4>(c, s, an, 0, false, false);
  if constexpr (A == Alu::Cmp) c.instr_cycles += 2;
  else if constexpr (S == 2) c.instr_cycles += 4;
  else c.instr_cycles += is_register_or_immediate(m, r) ? 4 : 2;
}

// ADDI SUBI ANDI ORI EORI CMPI
template <Alu A, int S> void op_immediate(M68k& c, uint32_t op) {
  uint32_t s = fetch_imm<S>(c);
  Operand o{ea_mode(op), ea_reg(op), 0};
  uint32_t d = read_operand<S>(c, o);
  uint32_t res = alu<A, S>(c, s, d);
  if constexpr (A != Alu::Cmp) write_operand<S>(c, o, res);
  if (S == 4 && o.mode == 0) c.instr_cycles += A == Alu::Cmp ? 2 : 4;
}

// ADDQ SUBQ: 1..8; to an address register the whole register, no flags.
template <Alu A, int S> void op_quick(M68k& c, uint32_t op) {
  uint32_t q = reg9(op) ? reg9(op) : 8;
  Operand o{ea_mode(op), ea_reg(op), 0};
  if (o.mode == 1) {
    c.a[o.reg] += A == Alu::Add ? q : uint32_t(0) - q;
    c.instr_cycles += 4;
    return;
  }
  uint32_t d = read_operand<S>(c, o);
  write_operand<S>(c, o, alu<A, S>(c, q, d));
  if (S == 4 && o.mode == 0) c.instr_cycles += 4;
}

// -(An) operand of ADDX and SUBX. A long is read low word first, and the register
// is only updated once both words are in.
template <int S> uint32_t read_predecrement(M68k& c, int r) {
  if constexpr (S == 4) {
    uint32_t address = c.a[r] - 4;
    uint32_t lo = read16(c, address + 2);
    uint32_t hi = read16(c, address);
    c.a[r] = address;
    return (hi << 16) | lo;
  } else {
    c.a[r] -= (S == 1 && r == 7) ? 2 : S;
    return read_mem<S>(c, c.a[r]);
  }
}

// ADDX SUBX: Dy,Dx or -(Ay),-(Ax). Z is only ever cleared.
template <Alu A, int S> void op_extended(M68k& c, uint32_t op) {
  int rx = reg9(op), ry = ea_reg(op);
  uint32_t x = (c.sr & M68K_X) ? 1 : 0;
  auto apply = [&](uint32_t s, uint32_t d) {
    return A == Alu::Add ? add_flags<S>(c, s, d, x, true, true) : sub_flags<S>(c, s, d, x, true, true);
  };
  if (op & 8) {
    c.fault_pc = c.pc + 2;
    c.instr_cycles += 2;
    uint32_t s = read_predecrement<S>(c, ry);
    uint32_t d = read_predecrement<S>(c, rx);
    write_mem<S>(c, c.a[rx], apply(s, d));
  } else {
    set_d<S>(c, rx, apply(c.d[ry], c.d[rx]));
    if (S == 4) c.instr_cycles += 4;
  }
}

// CMPM (Ay)+,(Ax)+
template <int S> void op_cmpm(M68k& c, uint32_t op) {
  int rx = reg9(op), ry = ea_reg(op);
  constexpr uint32_t step = S;
  c.fault_pc = c.pc + 2;
  // An odd source address faults after the register has stepped by one word.
  if (S != 1 && (c.a[ry] & 1)) {
    c.a[ry] += 2;
    address_fault(c, c.a[ry] - 2, true, false);
  }
  uint32_t s = read_mem<S>(c, c.a[ry]);
  c.a[ry] += (S == 1 && ry == 7) ? 2 : step;
  uint32_t d = read_mem<S>(c, c.a[rx]);
  c.a[rx] += (S == 1 && rx == 7) ? 2 : step;
  sub_flags<S>(c, s, d, 0, false, false);
}

enum class Unary { Neg, Negx, Not, Clr };

template <Unary U, int S> void op_unary(M68k& c, uint32_t op) {
  Operand o{ea_mode(op), ea_reg(op), 0};
  uint32_t d = read_operand<S>(c, o);
  uint32_t r;
  if constexpr (U == Unary::Neg) {
    r = sub_flags<S>(c, d, 0, 0, false, true);
  } else if constexpr (U == Unary::Negx) {
    r = sub_flags<S>(c, d, 0, (c.sr & M68K_X) ? 1 : 0, true, true);
  } else if constexpr (U == Unary::Not) {
    r = ~d;
    set_logic_flags<S>(c, r);
  } else {
    r = 0;
    set_logic_flags<S>(c, r);
  }
  write_operand<S>(c, o, r);
  if (S == 4 && o.mode == 0) c.instr_cycles += 2;
}

template <int S> void op_tst(M68k& c, uint32_t op) {
  set_logic_flags<S>(c, read_ea<S>(c, ea_mode(op), ea_reg(op)));
}

// MULU MULS: 38 + 2n cycles, n counted from the source's bit pattern.
template <bool Signed> void op_mul(M68k& c, uint32_t op) {
  uint32_t s = read_ea<2>(c, ea_mode(op), ea_reg(op));
  int dn = reg9(op);
  uint32_t r;
  int n;
  if constexpr (Signed) {
    r = uint32_t(int32_t(int16_t(c.d[dn])) * int32_t(int16_t(s)));
    n = std::popcount(((s << 1) ^ s) & 0xFFFF);
  } else {
    r = (c.d[dn] & 0xFFFF) * s;
    n = std::popcount(s);
  }
  c.d[dn] = r;
  set_logic_flags<4>(c, r);
  c.instr_cycles += 34 + 2 * n;
}

// Cycle counts of the divide microcode's shift-and-subtract loop.
int divu_cycles(uint32_t dividend, uint32_t divisor) {
  if ((dividend >> 16) >= divisor) return 10;  // overflow, detected up front
  int mcycles = 38;
  uint32_t hdivisor = divisor << 16;
  for (int i = 0; i < 15; ++i) {
    uint32_t temp = dividend;
    dividend <<= 1;
    if (int32_t(temp) < 0) {
      dividend -= hdivisor;
    } else {
      mcycles += 2;
      if (dividend >= hdivisor) {
        dividend -= hdivisor;
        mcycles--;
      }
    }
  }
  return mcycles * 2;
}

int divs_cycles(int32_t dividend, int16_t divisor) {
  int mcycles = 6;
  if (dividend < 0) mcycles++;
  uint32_t adividend = dividend < 0 ? uint32_t(0) - uint32_t(dividend) : uint32_t(dividend);
  uint32_t adivisor = divisor < 0 ? uint32_t(-int32_t(divisor)) : uint32_t(divisor);
  if ((adividend >> 16) >= adivisor) return (mcycles + 2) * 2;
  mcycles += 55;
  if (divisor >= 0) mcycles += dividend >= 0 ? -1 : 1;
  uint32_t aquot = adividend / adivisor;
  for (int i = 0; i < 15; ++i) {
    if (int16_t(aquot) >= 0) mcycles++;
    aquot <<= 1;
  }
  return mcycles * 2;
}

void divide_by_zero(M68k& c) {
  c.sr &= uint16_t(~(M68K_N | M68K_Z | M68K_V | M68K_C));
  exception(c, M68K_VEC_ZERO_DIVIDE, c.pc, c.instr_cycles + 34);
}

void op_divu(M68k& c, uint32_t op) {
  uint32_t s = read_ea<2>(c, ea_mode(op), ea_reg(op));
  int dn = reg9(op);
  if (s == 0) return divide_by_zero(c);
  uint32_t dividend = c.d[dn];
  c.instr_cycles += divu_cycles(dividend, s) - 4;
  uint32_t q = dividend / s;
  if (q > 0xFFFF) {
    c.sr = uint16_t((c.sr & ~0x0F) | M68K_V | M68K_N);
    return;
  }
  uint32_t rem = dividend % s;
  c.d[dn] = (rem << 16) | q;
  set_logic_flags<2>(c, q);
}

void op_divs(M68k& c, uint32_t op) {
  uint32_t s = read_ea<2>(c, ea_mode(op), ea_reg(op));
  int dn = reg9(op);
  if (s == 0) return divide_by_zero(c);
  int32_t dividend = int32_t(c.d[dn]);
  int16_t divisor = int16_t(s);
  c.instr_cycles += divs_cycles(dividend, divisor) - 4;
  int64_t q = int64_t(dividend) / divisor;
  if (q > 32767 || q < -32768) {
    c.sr = uint16_t((c.sr & ~0x0F) | M68K_V | M68K_N);
    return;
  }
  int64_t rem = int64_t(dividend) % divisor;
  c.d[dn] = (uint32_t(rem) << 16) | (uint32_t(q) & 0xFFFF);
  set_logic_flags<2>(c, uint32_t(q));
}

// Decimal arithmetic on packed BCD bytes; V and N follow the decimal adjustment.
uint32_t bcd_add(M68k& c, uint32_t s, uint32_t d) {
  uint32_t x = (c.sr & M68K_X) ? 1 : 0;
  uint32_t binary = s + d + x;
  uint32_t low = (s & 0x0F) + (d & 0x0F) + x;
  uint32_t r = binary;
  if (low > 9) r += 6;
  // The decimal carry looks at the unadjusted sum; the low-digit adjustment can still carry out.
  bool carry = binary > 0x99 || r > 0xFF;
  if (binary > 0x99) r += 0x60;
  uint16_t f = uint16_t(c.sr & (M68K_Z | 0xFFE0));
  if (carry) f |= M68K_X | M68K_C;
  if ((r & 0xFF) != 0) f &= ~M68K_Z;
  if (r & 0x80) f |= M68K_N;
  if ((~binary & r & 0x80) != 0) f |= M68K_V;
  c.sr = f;
  return r & 0xFF;
}

uint32_t bcd_sub(M68k& c, uint32_t s, uint32_t d) {
  int x = (c.sr & M68K_X) ? 1 : 0;
  int binary = int(d) - int(s) - x;
  int low = int(d & 0x0F) - int(s & 0x0F) - x;
  int r = binary;
  if (low < 0) r -= 6;
  // The decimal borrow looks at the unadjusted difference; the low-digit adjustment can still borrow.
  bool borrow = binary < 0 || r < 0;
  if (binary < 0) r -= 0x60;
  uint16_t f = uint16_t(c.sr & (M68K_Z | 0xFFE0));
  if (borrow) f |= M68K_X | M68K_C;
  if ((r & 0xFF) != 0) f &= ~M68K_Z;
  if (r & 0x80) f |= M68K_N;
  if ((binary & ~r & 0x80) != 0) f |= M68K_V;
  c.sr = f;
  return uint32_t(r) & 0xFF;
}

template <bool Add> void op_bcd(M68k& c, uint32_t op) {
  int rx = reg9(op), ry = ea_reg(op);
  if (op & 8) {
    c.fault_pc = c.pc + 2;
    c.instr_cycles += 2;
    c.a[ry] -= ry == 7 ? 2 : 1;
    uint32_t s = read8(c, c.a[ry]);
    c.a[rx] -= rx == 7 ? 2 : 1;
    uint32_t d = read8(c, c.a[rx]);
    write8(c, c.a[rx], Add ? bcd_add(c, s, d) : bcd_sub(c, s, d));
  } else {
    uint32_t s = c.d[ry] & 0xFF, d = c.d[rx] & 0xFF;
    set_d<1>(c, rx, Add ? bcd_add(c, s, d) : bcd_sub(c, s, d));
    c.instr_cycles += 2;
  }
}

void op_nbcd(M68k& c, uint32_t op) {
  Operand o{ea_mode(op), ea_reg(op), 0};
  uint32_t d = read_operand<1>(c, o);
  write_operand<1>(c, o, bcd_sub(c, d, 0));
  if (o.mode == 0) c.instr_cycles += 2;
}

// CHK <ea>,Dn: traps when Dn < 0 or Dn > bound (signed words).
void op_chk(M68k& c, uint32_t op) {
  int16_t bound = int16_t(read_ea<2>(c, ea_mode(op), ea_reg(op)));
  int16_t v = int16_t(c.d[reg9(op)]);
  c.instr_cycles += 6;
  uint16_t f = uint16_t(c.sr & ~(M68K_N | M68K_Z | M68K_V | M68K_C));
  if (v == 0) f |= M68K_Z;
  // The microcode compares Dn with the bound first, by the sign of a 16-bit difference
  // that ignores overflow; only when that says "not above" does it test Dn's sign,
  // which takes two more cycles.
  bool above_by_sign = int16_t(uint16_t(v - bound)) > 0;
  if (v < 0) {
    c.sr = uint16_t(f | M68K_N);
    exception(c, M68K_VEC_CHK, c.pc, c.instr_cycles + (above_by_sign ? 28 : 30));
  } else if (v > bound) {
    c.sr = f;
    exception(c, M68K_VEC_CHK, c.pc, c.instr_cycles + 28);
  } else {
    c.sr = f;
  }
}

// <ea>,Dn in three sizes. A byte never comes from an address register, and AND/OR
// take no address register source at all.
template <Alu A> void add_ea_to_dn(DecodeTable& t, const char* byte, const char* word, const char* longword) {
  constexpr unsigned source = A == Alu::And || A == Alu::Or ? EA_DATA : EA_ALL;
  add(t, byte, op_ea_to_dn<A, 1>, EA_DATA);
  add(t, word, op_ea_to_dn<A, 2>, source);
  add(t, longword, op_ea_to_dn<A, 4>, source);
}

}  // namespace

void register_arith(DecodeTable& t) {
  // ADD SUB CMP AND OR: <ea>,Dn
  add_ea_to_dn<Alu::Add>(t, "1101 ddd0 00 mmmrrr", "1101 ddd0 01 mmmrrr", "1101 ddd0 10 mmmrrr");
  add_ea_to_dn<Alu::Sub>(t, "1001 ddd0 00 mmmrrr", "1001 ddd0 01 mmmrrr", "1001 ddd0 10 mmmrrr");
  add_ea_to_dn<Alu::Cmp>(t, "1011 ddd0 00 mmmrrr", "1011 ddd0 01 mmmrrr", "1011 ddd0 10 mmmrrr");
  add_ea_to_dn<Alu::And>(t, "1100 ddd0 00 mmmrrr", "1100 ddd0 01 mmmrrr", "1100 ddd0 10 mmmrrr");
  add_ea_to_dn<Alu::Or>(t, "1000 ddd0 00 mmmrrr", "1000 ddd0 01 mmmrrr", "1000 ddd0 10 mmmrrr");
  // Dn,<ea>
  add(t, "1101 ddd1 00 mmmrrr", op_dn_to_ea<Alu::Add, 1>, EA_MEMORY_ALT);
  add(t, "1101 ddd1 01 mmmrrr", op_dn_to_ea<Alu::Add, 2>, EA_MEMORY_ALT);
  add(t, "1101 ddd1 10 mmmrrr", op_dn_to_ea<Alu::Add, 4>, EA_MEMORY_ALT);
  add(t, "1001 ddd1 00 mmmrrr", op_dn_to_ea<Alu::Sub, 1>, EA_MEMORY_ALT);
  add(t, "1001 ddd1 01 mmmrrr", op_dn_to_ea<Alu::Sub, 2>, EA_MEMORY_ALT);
  add(t, "1001 ddd1 10 mmmrrr", op_dn_to_ea<Alu::Sub, 4>, EA_MEMORY_ALT);
  add(t, "1100 ddd1 00 mmmrrr", op_dn_to_ea<Alu::And, 1>, EA_MEMORY_ALT);
  add(t, "1100 ddd1 01 mmmrrr", op_dn_to_ea<Alu::And, 2>, EA_MEMORY_ALT);
  add(t, "1100 ddd1 10 mmmrrr", op_dn_to_ea<Alu::And, 4>, EA_MEMORY_ALT);
  add(t, "1000 ddd1 00 mmmrrr", op_dn_to_ea<Alu::Or, 1>, EA_MEMORY_ALT);
  add(t, "1000 ddd1 01 mmmrrr", op_dn_to_ea<Alu::Or, 2>, EA_MEMORY_ALT);
  add(t, "1000 ddd1 10 mmmrrr", op_dn_to_ea<Alu::Or, 4>, EA_MEMORY_ALT);
  add(t, "1011 ddd1 00 mmmrrr", op_dn_to_ea<Alu::Eor, 1>, EA_DATA_ALT);
  add(t, "1011 ddd1 01 mmmrrr", op_dn_to_ea<Alu::Eor, 2>, EA_DATA_ALT);
  add(t, "1011 ddd1 10 mmmrrr", op_dn_to_ea<Alu::Eor, 4>, EA_DATA_ALT);
  // ADDA SUBA CMPA
  add(t, "1101 aaa0 11 mmmrrr", op_address<Alu::Add, 2>, EA_ALL);
  add(t, "1101 aaa1 11 mmmrrr", op_address<Alu::Add, 4>, EA_ALL);
  add(t, "1001 aaa0 11 mmmrrr", op_address<Alu::Sub, 2>, EA_ALL);
  add(t, "1001 aaa1 11 mmmrrr", op_address<Alu::Sub, 4>, EA_ALL);
  add(t, "1011 aaa0 11 mmmrrr", op_address<Alu::Cmp, 2>, EA_ALL);
  add(t, "1011 aaa1 11 mmmrrr", op_address<Alu::Cmp, 4>, EA_ALL);
  // Immediate forms
  add(t, "0000 0110 00 mmmrrr", op_immediate<Alu::Add, 1>, EA_DATA_ALT);
  add(t, "0000 0110 01 mmmrrr", op_immediate<Alu::Add, 2>, EA_DATA_ALT);
  add(t, "0000 0110 10 mmmrrr", op_immediate<Alu::Add, 4>, EA_DATA_ALT);
  add(t, "0000 0100 00 mmmrrr", op_immediate<Alu::Sub, 1>, EA_DATA_ALT);
  add(t, "0000 0100 01 mmmrrr", op_immediate<Alu::Sub, 2>, EA_DATA_ALT);
  add(t, "0000 0100 10 mmmrrr", op_immediate<Alu::Sub, 4>, EA_DATA_ALT);
  add(t, "0000 1100 00 mmmrrr", op_immediate<Alu::Cmp, 1>, EA_DATA_ALT);
  add(t, "0000 1100 01 mmmrrr", op_immediate<Alu::Cmp, 2>, EA_DATA_ALT);
  add(t, "0000 1100 10 mmmrrr", op_immediate<Alu::Cmp, 4>, EA_DATA_ALT);
  add(t, "0000 0010 00 mmmrrr", op_immediate<Alu::And, 1>, EA_DATA_ALT);
  add(t, "0000 0010 01 mmmrrr", op_immediate<Alu::And, 2>, EA_DATA_ALT);
  add(t, "0000 0010 10 mmmrrr", op_immediate<Alu::And, 4>, EA_DATA_ALT);
  add(t, "0000 0000 00 mmmrrr", op_immediate<Alu::Or, 1>, EA_DATA_ALT);
  add(t, "0000 0000 01 mmmrrr", op_immediate<Alu::Or, 2>, EA_DATA_ALT);
  add(t, "0000 0000 10 mmmrrr", op_immediate<Alu::Or, 4>, EA_DATA_ALT);
  add(t, "0000 1010 00 mmmrrr", op_immediate<Alu::Eor, 1>, EA_DATA_ALT);
  add(t, "0000 1010 01 mmmrrr", op_immediate<Alu::Eor, 2>, EA_DATA_ALT);
  add(t, "0000 1010 10 mmmrrr", op_immediate<Alu::Eor, 4>, EA_DATA_ALT);
  // ADDQ SUBQ (no byte access to address registers)
  add(t, "0101 qqq0 00 mmmrrr", op_quick<Alu::Add, 1>, EA_DATA_ALT);
  add(t, "0101 qqq0 01 mmmrrr", op_quick<Alu::Add, 2>, EA_ALTERABLE);
  add(t, "0101 qqq0 10 mmmrrr", op_quick<Alu::Add, 4>, EA_ALTERABLE);
  add(t, "0101 qqq1 00 mmmrrr", op_quick<Alu::Sub, 1>, EA_DATA_ALT);
  add(t, "0101 qqq1 01 mmmrrr", op_quick<Alu::Sub, 2>, EA_ALTERABLE);
  add(t, "0101 qqq1 10 mmmrrr", op_quick<Alu::Sub, 4>, EA_ALTERABLE);
  // ADDX SUBX CMPM
  add(t, "1101 xxx1 00 00myyy", op_extended<Alu::Add, 1>);
  add(t, "1101 xxx1 01 00myyy", op_extended<Alu::Add, 2>);
  add(t, "1101 xxx1 10 00myyy", op_extended<Alu::Add, 4>);
  add(t, "1001 xxx1 00 00myyy", op_extended<Alu::Sub, 1>);
  add(t, "1001 xxx1 01 00myyy", op_extended<Alu::Sub, 2>);
  add(t, "1001 xxx1 10 00myyy", op_extended<Alu::Sub, 4>);
  add(t, "1011 xxx1 00 001yyy", op_cmpm<1>);
  add(t, "1011 xxx1 01 001yyy", op_cmpm<2>);
  add(t, "1011 xxx1 10 001yyy", op_cmpm<4>);
  // NEGX CLR NEG NOT TST
  add(t, "0100 0000 00 mmmrrr", op_unary<Unary::Negx, 1>, EA_DATA_ALT);
  add(t, "0100 0000 01 mmmrrr", op_unary<Unary::Negx, 2>, EA_DATA_ALT);
  add(t, "0100 0000 10 mmmrrr", op_unary<Unary::Negx, 4>, EA_DATA_ALT);
  add(t, "0100 0010 00 mmmrrr", op_unary<Unary::Clr, 1>, EA_DATA_ALT);
  add(t, "0100 0010 01 mmmrrr", op_unary<Unary::Clr, 2>, EA_DATA_ALT);
  add(t, "0100 0010 10 mmmrrr", op_unary<Unary::Clr, 4>, EA_DATA_ALT);
  add(t, "0100 0100 00 mmmrrr", op_unary<Unary::Neg, 1>, EA_DATA_ALT);
  add(t, "0100 0100 01 mmmrrr", op_unary<Unary::Neg, 2>, EA_DATA_ALT);
  add(t, "0100 0100 10 mmmrrr", op_unary<Unary::Neg, 4>, EA_DATA_ALT);
  add(t, "0100 0110 00 mmmrrr", op_unary<Unary::Not, 1>, EA_DATA_ALT);
  add(t, "0100 0110 01 mmmrrr", op_unary<Unary::Not, 2>, EA_DATA_ALT);
  add(t, "0100 0110 10 mmmrrr", op_unary<Unary::Not, 4>, EA_DATA_ALT);
  add(t, "0100 1010 00 mmmrrr", op_tst<1>, EA_DATA_ALT);
  add(t, "0100 1010 01 mmmrrr", op_tst<2>, EA_DATA_ALT);
  add(t, "0100 1010 10 mmmrrr", op_tst<4>, EA_DATA_ALT);
  // Multiply, divide
  add(t, "1100 ddd0 11 mmmrrr", op_mul<false>, EA_DATA);
  add(t, "1100 ddd1 11 mmmrrr", op_mul<true>, EA_DATA);
  add(t, "1000 ddd0 11 mmmrrr", op_divu, EA_DATA);
  add(t, "1000 ddd1 11 mmmrrr", op_divs, EA_DATA);
  // Decimal
  add(t, "1100 xxx1 0000 myyy", op_bcd<true>);
  add(t, "1000 xxx1 0000 myyy", op_bcd<false>);
  add(t, "0100 1000 00 mmmrrr", op_nbcd, EA_DATA_ALT);
  add(t, "0100 ddd1 10 mmmrrr", op_chk, EA_DATA);
}

}  // namespace m68k
