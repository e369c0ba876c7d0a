// Arithmetic and logic: ADD SUB CMP AND OR EOR in their register, address, immediate
// and quick forms, ADDX SUBX CMPM, NEG NEGX NOT CLR TST, MULU MULS DIVU DIVS,
// ABCD SBCD NBCD and CHK.
#include <bit>

#include "m68k_internal.h"

namespace sndh {

namespace m68k {
namespace {

// Opcode field extractors: bits 5..3 give the effective-address mode, bits 2..0 its register, and
// bits 11..9 the second register or the quick value.
int EaMode(uint32_t op) { return (op >> 3) & 7; }
int EaReg(uint32_t op) { return op & 7; }
int Reg9(uint32_t op) { return (op >> 9) & 7; }
// True for Dn (mode 0), An (mode 1) and mode 7 register 4, the immediate source; the long-size
// timing below adds extra cycles only for these.
bool IsRegisterOrImmediate(int mode, int reg) { return mode <= 1 || (mode == 7 && reg == 4); }

enum class Alu { Add, Sub, And, Or, Eor, Cmp };

// Runs the operation on S-byte operands and sets the condition codes. Cmp goes through the same
// subtraction as Sub but passes false as the last argument, and every caller discards its result.
// And, Or and Eor share one branch that picks the operator from A.
template <Alu A, int S>
uint32_t ApplyAlu(M68k& c, uint32_t s, uint32_t d) {
  if constexpr (A == Alu::Add) {
    return AddFlags<S>(c, s, d, 0, false, true);
  } else if constexpr (A == Alu::Sub) {
    return SubFlags<S>(c, s, d, 0, false, true);
  } else if constexpr (A == Alu::Cmp) {
    return SubFlags<S>(c, s, d, 0, false, false);
  } else {
    uint32_t r = A == Alu::And ? (s & d) : A == Alu::Or ? (s | d) : (s ^ d);
    SetLogicFlags<S>(c, r);
    return r;
  }
}

// op <ea>,Dn
template <Alu A, int S>
void OpEaToDn(M68k& c, uint32_t op) {
  int m = EaMode(op), r = EaReg(op), dn = Reg9(op);
  uint32_t s = ReadEa<S>(c, m, r);
  uint32_t res = ApplyAlu<A, S>(c, s, c.d[dn]);
  // CMP stores nothing; only the flags set inside ApplyAlu survive.
  if constexpr (A != Alu::Cmp) SetD<S>(c, dn, res);
  // Long forms cost 2 more cycles, and non-compare longs from a register or immediate source cost
  // 2 beyond that. For example, ADD.L D1,D0 adds 4 while CMP.L D1,D0 adds 2.
  if constexpr (S == 4) {
    c.work.instr_cycles += 2;
    if (A != Alu::Cmp && IsRegisterOrImmediate(m, r)) c.work.instr_cycles += 2;
  }
}

// op Dn,<ea> (read-modify-write; EOR also to a data register)
template <Alu A, int S>
void OpDnToEa(M68k& c, uint32_t op) {
  // One Operand is shared by the read and the write of this read-modify-write, so the write goes
  // to the location the read used.
  Operand o{EaMode(op), EaReg(op), 0};
  uint32_t d = ReadOperand<S>(c, o);
  // The data register is the source and the effective address the destination, so SUB computes
  // <ea> - Dn.
  uint32_t res = ApplyAlu<A, S>(c, c.d[Reg9(op)], d);
  WriteOperand<S>(c, o, res);
  // Of these registrations only EOR allows a data-register destination, so the 4 extra long cycles
  // apply to it.
  if (S == 4 && o.mode == 0) c.work.instr_cycles += 4;
}

// ADDA SUBA CMPA: word sources are sign-extended, flags only for CMPA.
template <Alu A, int S>
void OpAddress(M68k& c, uint32_t op) {
  int m = EaMode(op), r = EaReg(op);
  // A word source is sign-extended before it meets the full address register. For example, 0xFFFE
  // becomes 0xFFFFFFFE, so ADDA.W with it subtracts 2.
  uint32_t s = Sext<S>(ReadEa<S>(c, m, r));
  uint32_t& an = c.a[Reg9(op)];
  // ADDA and SUBA change An without touching the condition codes. CMPA always compares at long
  // size through SubFlags<4>, whatever S is.
  if constexpr (A == Alu::Add)
    an += s;
  else if constexpr (A == Alu::Sub)
    an -= s;
  else
    SubFlags<4>(c, s, an, 0, false, false);
  // CMPA adds 2 cycles and word ADDA/SUBA add 4. Long ADDA/SUBA add 4 from a register or immediate
  // source and 2 otherwise.
  if constexpr (A == Alu::Cmp)
    c.work.instr_cycles += 2;
  else if constexpr (S == 2)
    c.work.instr_cycles += 4;
  else
    c.work.instr_cycles += IsRegisterOrImmediate(m, r) ? 4 : 2;
}

// ADDI SUBI ANDI ORI EORI CMPI
template <Alu A, int S>
void OpImmediate(M68k& c, uint32_t op) {
  // The immediate extension is fetched before the destination is read, in the order they sit in
  // the instruction stream.
  uint32_t s = FetchImm<S>(c);
  Operand o{EaMode(op), EaReg(op), 0};
  uint32_t d = ReadOperand<S>(c, o);
  uint32_t res = ApplyAlu<A, S>(c, s, d);
  if constexpr (A != Alu::Cmp) WriteOperand<S>(c, o, res);
  // A long to a data register adds 4 cycles, or 2 for CMPI.
  if (S == 4 && o.mode == 0) c.work.instr_cycles += A == Alu::Cmp ? 2 : 4;
}

// ADDQ SUBQ: 1..8; to an address register the whole register, no flags.
template <Alu A, int S>
void OpQuick(M68k& c, uint32_t op) {
  // A field value of 0 encodes 8, so quick values run from 1 to 8.
  uint32_t q = Reg9(op) ? Reg9(op) : 8;
  Operand o{EaMode(op), EaReg(op), 0};
  // To An, the whole 32-bit register changes whatever S is and the flags stay untouched.
  // Subtraction adds the two's complement: q = 3 adds 0xFFFFFFFD.
  if (o.mode == 1) {
    c.a[o.reg] += A == Alu::Add ? q : uint32_t(0) - q;
    c.work.instr_cycles += 4;
    return;
  }
  uint32_t d = ReadOperand<S>(c, o);
  // q is the source, so SUBQ computes d - q.
  WriteOperand<S>(c, o, ApplyAlu<A, S>(c, q, d));
  if (S == 4 && o.mode == 0) c.work.instr_cycles += 4;
}

// -(An) operand of ADDX and SUBX. A long is read low word first, and the register
// is only updated once both words are in.
template <int S>
uint32_t ReadPredecrement(M68k& c, int r) {
  if constexpr (S == 4) {
    // For example, A0 = 0x1000 reads 0x0FFE and then 0x0FFC, and A0 ends at 0x0FFC.
    uint32_t address = c.a[r] - 4;
    uint32_t lo = Read16(c, address + 2);
    uint32_t hi = Read16(c, address);
    c.a[r] = address;
    return (hi << 16) | lo;
  } else {
    // A byte access through A7 steps by 2 so the stack pointer stays even; other byte accesses
    // step by 1 and words by 2.
    c.a[r] -= (S == 1 && r == 7) ? 2 : S;
    return ReadMem<S>(c, c.a[r]);
  }
}

// ADDX SUBX: Dy,Dx or -(Ay),-(Ax). Z is only ever cleared.
template <Alu A, int S>
void OpExtended(M68k& c, uint32_t op) {
  int rx = Reg9(op), ry = EaReg(op);
  // X is sampled once, before apply changes any flag, and serves as the carry or borrow in.
  uint32_t x = c.work.flag_x;
  auto apply = [&](uint32_t s, uint32_t d) {
    return A == Alu::Add ? AddFlags<S>(c, s, d, x, true, true)
                         : SubFlags<S>(c, s, d, x, true, true);
  };
  // Bit 3 selects the -(Ay),-(Ax) memory form.
  if (op & 8) {
    // fault_pc is recorded before any memory access of this form.
    c.work.fault_pc = c.pc + 2;
    c.work.instr_cycles += 2;
    // The source is predecremented and read before the destination. When Ax and Ay are the same
    // register it steps twice, so the operands come from adjacent locations.
    uint32_t s = ReadPredecrement<S>(c, ry);
    uint32_t d = ReadPredecrement<S>(c, rx);
    // The result goes back to the address Ax now holds, which is the destination just read.
    WriteMem<S>(c, c.a[rx], apply(s, d));
  } else {
    SetD<S>(c, rx, apply(c.d[ry], c.d[rx]));
    if (S == 4) c.work.instr_cycles += 4;
  }
}

// CMPM (Ay)+,(Ax)+
template <int S>
void OpCmpm(M68k& c, uint32_t op) {
  int rx = Reg9(op), ry = EaReg(op);
  constexpr uint32_t step = S;
  c.work.fault_pc = c.pc + 2;
  // An odd source address faults after the register has stepped by one word.
  if (S != 1 && (c.a[ry] & 1)) {
    // The register is stepped before the fault is raised, while the fault address passed is the
    // original odd one.
    c.a[ry] += 2;
    RaiseAddressFault(c, c.a[ry] - 2, true, false);
  }
  // Ay is read and advanced before Ax is read, so with Ax == Ay the destination is the element
  // following the source.
  uint32_t s = ReadMem<S>(c, c.a[ry]);
  c.a[ry] += (S == 1 && ry == 7) ? 2 : step;
  uint32_t d = ReadMem<S>(c, c.a[rx]);
  c.a[rx] += (S == 1 && rx == 7) ? 2 : step;
  // The flags reflect destination minus source, and no result is stored.
  SubFlags<S>(c, s, d, 0, false, false);
}

enum class Unary { Neg, Negx, Not, Clr };

template <Unary U, int S>
void OpUnary(M68k& c, uint32_t op) {
  Operand o{EaMode(op), EaReg(op), 0};
  uint32_t d = ReadOperand<S>(c, o);
  uint32_t r;
  if constexpr (U == Unary::Neg) {
    // NEG computes 0 - d by passing d as the source and 0 as the destination.
    r = SubFlags<S>(c, d, 0, 0, false, true);
  } else if constexpr (U == Unary::Negx) {
    // NEGX also subtracts X and uses the same extended mode as SUBX, so Z can only be cleared.
    r = SubFlags<S>(c, d, 0, c.work.flag_x, true, true);
  } else if constexpr (U == Unary::Not) {
    r = ~d;
    SetLogicFlags<S>(c, r);
  } else {
    // CLR has still read its operand through ReadOperand above before writing zero.
    r = 0;
    SetLogicFlags<S>(c, r);
  }
  WriteOperand<S>(c, o, r);
  // Long forms on a data register add 2 cycles.
  if (S == 4 && o.mode == 0) c.work.instr_cycles += 2;
}

template <int S>
void OpTst(M68k& c, uint32_t op) {
  // TST only reads; its flags are those of a logic result.
  SetLogicFlags<S>(c, ReadEa<S>(c, EaMode(op), EaReg(op)));
}

// MULU MULS: 38 + 2n cycles, n counted from the source's bit pattern.
template <bool Signed>
void OpMul(M68k& c, uint32_t op) {
  // Only the low words of both operands are used, and the 32-bit product replaces the whole of Dn.
  uint32_t s = ReadEa<2>(c, EaMode(op), EaReg(op));
  int dn = Reg9(op);
  uint32_t r;
  int n;
  if constexpr (Signed) {
    // The product of two sign-extended words is at most 32768*32768 = 2^30 in magnitude, so it
    // fits in int32_t.
    r = uint32_t(int32_t(int16_t(c.d[dn])) * int32_t(int16_t(s)));
    // n counts the adjacent bit pairs of the source that differ, with a zero placed below bit 0.
    // For example, s = 0x00FF gives (0x01FE ^ 0x00FF) & 0xFFFF = 0x0101, so n = 2.
    n = std::popcount(((s << 1) ^ s) & 0xFFFF);
  } else {
    r = (c.d[dn] & 0xFFFF) * s;
    // n is the number of set bits; s = 0x0003 gives n = 2.
    n = std::popcount(s);
  }
  c.d[dn] = r;
  SetLogicFlags<4>(c, r);
  c.work.instr_cycles += 34 + 2 * n;
}

// Cycle counts of the divide microcode's shift-and-subtract loop.
int DivuCycles(uint32_t dividend, uint32_t divisor) {
  // The quotient overflows exactly when the dividend's upper word is at least the divisor; for
  // example, 0x00050000 / 5 has upper word 5.
  if ((dividend >> 16) >= divisor) return 10;  // overflow, detected up front
  int mcycles = 38;
  // The divisor is aligned with the upper word. Each of the 15 passes shifts the dividend left one
  // bit and tries a subtraction, only to count cycles.
  uint32_t hdivisor = divisor << 16;
  for (int i = 0; i < 15; ++i) {
    uint32_t temp = dividend;
    dividend <<= 1;
    // When the bit shifted out was set, the subtraction is taken at no extra cost. Otherwise the
    // pass costs 2 mcycles, less 1 when the subtraction fits.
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
  // The result runs from 76 (every pass costs nothing extra) to 136 (every pass costs 2).
  return mcycles * 2;
}

int DivsCycles(int32_t dividend, int16_t divisor) {
  // The base is 6 mcycles, plus one for a negative dividend.
  int mcycles = 6;
  if (dividend < 0) mcycles++;
  // Magnitudes are taken in unsigned arithmetic, so INT32_MIN becomes 0x80000000 and -32768
  // becomes 32768 without signed overflow.
  uint32_t adividend = dividend < 0 ? uint32_t(0) - uint32_t(dividend) : uint32_t(dividend);
  uint32_t adivisor = divisor < 0 ? uint32_t(-int32_t(divisor)) : uint32_t(divisor);
  // On overflow the count is (6 + 2) * 2 = 16, or 18 for a negative dividend.
  if ((adividend >> 16) >= adivisor) return (mcycles + 2) * 2;
  mcycles += 55;
  // A non-negative divisor costs one less for a non-negative dividend and one more for a negative
  // one.
  if (divisor >= 0) mcycles += dividend >= 0 ? -1 : 1;
  uint32_t aquot = adividend / adivisor;
  // The loop tests bit 15 and then shifts, so it adds one mcycle for each clear bit among bits
  // 15..1 of the absolute quotient. A quotient of 1 adds 15.
  for (int i = 0; i < 15; ++i) {
    if (int16_t(aquot) >= 0) mcycles++;
    aquot <<= 1;
  }
  return mcycles * 2;
}

void DivideByZero(M68k& c) {
  // Only X survives in the CCR. The zero-divide exception is charged 34 cycles beyond those
  // counted so far.
  SetCcr(c, GetSr(c) & M68K_X);
  Exception(c, M68K_VEC_ZERO_DIVIDE, c.pc, c.work.instr_cycles + 34);
}

void OpDivu(M68k& c, uint32_t op) {
  uint32_t s = ReadEa<2>(c, EaMode(op), EaReg(op));
  int dn = Reg9(op);
  // A zero divisor leaves Dn untouched and charges no divide cycles.
  if (s == 0) return DivideByZero(c);
  uint32_t dividend = c.d[dn];
  // The divide cycles are charged even when the quotient then overflows.
  c.work.instr_cycles += DivuCycles(dividend, s) - 4;
  uint32_t q = dividend / s;
  // On overflow Dn is unchanged and the CCR keeps X, sets V and N, and clears Z and C. For
  // example, 0x00050000 / 5 = 0x10000.
  if (q > 0xFFFF) {
    SetCcr(c, (GetSr(c) & M68K_X) | M68K_V | M68K_N);
    return;
  }
  uint32_t rem = dividend % s;
  // The remainder goes in the high word and the quotient in the low word: 100 / 7 gives
  // 0x0002000E.
  c.d[dn] = (rem << 16) | q;
  SetLogicFlags<2>(c, q);
}

void OpDivs(M68k& c, uint32_t op) {
  uint32_t s = ReadEa<2>(c, EaMode(op), EaReg(op));
  int dn = Reg9(op);
  if (s == 0) return DivideByZero(c);
  int32_t dividend = int32_t(c.d[dn]);
  int16_t divisor = int16_t(s);
  c.work.instr_cycles += DivsCycles(dividend, divisor) - 4;
  // The division is done in 64 bits so that INT32_MIN / -1 cannot overflow.
  int64_t q = int64_t(dividend) / divisor;
  // The quotient must fit a signed word; for example, 0x00010000 / 1 = 65536 overflows.
  if (q > 32767 || q < -32768) {
    SetCcr(c, (GetSr(c) & M68K_X) | M68K_V | M68K_N);
    return;
  }
  // C++ truncates toward zero, so the remainder takes the dividend's sign. -7 / 2 gives q = -3 and
  // rem = -1, so Dn = 0xFFFFFFFD.
  int64_t rem = int64_t(dividend) % divisor;
  c.d[dn] = (uint32_t(rem) << 16) | (uint32_t(q) & 0xFFFF);
  SetLogicFlags<2>(c, uint32_t(q));
}

// Decimal arithmetic on packed BCD bytes; V and N follow the decimal adjustment.
uint32_t BcdAdd(M68k& c, uint32_t s, uint32_t d) {
  uint32_t x = c.work.flag_x;
  uint32_t binary = s + d + x;
  uint32_t low = (s & 0x0F) + (d & 0x0F) + x;
  uint32_t r = binary;
  // For example, 0x28 + 0x19 with X = 0 gives binary 0x41 and low 17 > 9, so r = 0x47, matching 28
  // + 19 = 47.
  if (low > 9) r += 6;
  // The decimal carry looks at the unadjusted sum; the low-digit adjustment can still carry out.
  bool carry = binary > 0x99 || r > 0xFF;
  if (binary > 0x99) r += 0x60;
  // Z starts from its previous value and is only cleared on a nonzero result, so a chain of bytes
  // leaves Z set only if every byte was zero.
  uint16_t f = uint16_t(GetSr(c) & M68K_Z);
  if (carry) f |= M68K_X | M68K_C;
  if ((r & 0xFF) != 0) f &= ~M68K_Z;
  if (r & 0x80) f |= M68K_N;
  // V is set when the adjustment turns bit 7 from 0 to 1.
  if ((~binary & r & 0x80) != 0) f |= M68K_V;
  SetCcr(c, f);
  return r & 0xFF;
}

uint32_t BcdSub(M68k& c, uint32_t s, uint32_t d) {
  int x = int(c.work.flag_x);
  // Signed ints let an underflow show as a negative value. 0x20 - 0x01 gives binary 0x1F and low
  // -1, so r = 0x19.
  int binary = int(d) - int(s) - x;
  int low = int(d & 0x0F) - int(s & 0x0F) - x;
  int r = binary;
  if (low < 0) r -= 6;
  // The decimal borrow looks at the unadjusted difference; the low-digit adjustment can still
  // borrow.
  bool borrow = binary < 0 || r < 0;
  // For 0x00 - 0x01, r goes -1, then -7, then -103, which masks to 0x99 with X and C set.
  if (binary < 0) r -= 0x60;
  uint16_t f = uint16_t(GetSr(c) & M68K_Z);
  if (borrow) f |= M68K_X | M68K_C;
  if ((r & 0xFF) != 0) f &= ~M68K_Z;
  if (r & 0x80) f |= M68K_N;
  // V is set when the adjustment turns bit 7 from 1 to 0.
  if ((binary & ~r & 0x80) != 0) f |= M68K_V;
  SetCcr(c, f);
  return uint32_t(r) & 0xFF;
}

template <bool Add>
void OpBcd(M68k& c, uint32_t op) {
  int rx = Reg9(op), ry = EaReg(op);
  // Bit 3 selects -(Ay),-(Ax); A7 steps by 2 for these bytes, and the source is fetched before the
  // destination.
  if (op & 8) {
    c.work.fault_pc = c.pc + 2;
    c.work.instr_cycles += 2;
    c.a[ry] -= ry == 7 ? 2 : 1;
    uint32_t s = Read8(c, c.a[ry]);
    c.a[rx] -= rx == 7 ? 2 : 1;
    uint32_t d = Read8(c, c.a[rx]);
    Write8(c, c.a[rx], Add ? BcdAdd(c, s, d) : BcdSub(c, s, d));
  } else {
    uint32_t s = c.d[ry] & 0xFF, d = c.d[rx] & 0xFF;
    // Only the low byte of Dx is replaced.
    SetD<1>(c, rx, Add ? BcdAdd(c, s, d) : BcdSub(c, s, d));
    c.work.instr_cycles += 2;
  }
}

void OpNbcd(M68k& c, uint32_t op) {
  Operand o{EaMode(op), EaReg(op), 0};
  uint32_t d = ReadOperand<1>(c, o);
  // NBCD is 0 - d - X, passing the operand as the source of BcdSub. d = 0x01 with X = 0 gives 0x99
  // and a borrow.
  WriteOperand<1>(c, o, BcdSub(c, d, 0));
  if (o.mode == 0) c.work.instr_cycles += 2;
}

// CHK <ea>,Dn: traps when Dn < 0 or Dn > bound (signed words).
void OpChk(M68k& c, uint32_t op) {
  int16_t bound = int16_t(ReadEa<2>(c, EaMode(op), EaReg(op)));
  int16_t v = int16_t(c.d[Reg9(op)]);
  c.work.instr_cycles += 6;
  // The CCR starts from X alone; Z follows Dn == 0, and N is set only on the negative trap.
  uint16_t f = uint16_t(GetSr(c) & M68K_X);
  if (v == 0) f |= M68K_Z;
  // The microcode compares Dn with the bound first, by the sign of a 16-bit difference
  // that ignores overflow; only when that says "not above" does it test Dn's sign,
  // which takes two more cycles.
  bool above_by_sign = int16_t(uint16_t(v - bound)) > 0;
  // A negative Dn is checked first, so it wins over an above-bound value.
  if (v < 0) {
    SetCcr(c, f | M68K_N);
    Exception(c, M68K_VEC_CHK, c.pc, c.work.instr_cycles + (above_by_sign ? 28 : 30));
  } else if (v > bound) {
    SetCcr(c, f);
    // A non-negative Dn above the bound traps with N clear and 28 extra cycles.
    Exception(c, M68K_VEC_CHK, c.pc, c.work.instr_cycles + 28);
  } else {
    SetCcr(c, f);
  }
}

}  // namespace

// Each entry pairs a handler with a 16-bit pattern whose letters mark operand fields. The Hot
// entries also take an EA class limiting the allowed modes. Encodings whose mode bits are fixed
// use AddPattern with a General wrapper.
void RegisterArith(DecodeTable& t) {
  // <ea>,Dn. A byte never comes from an address register, and AND/OR take no
  // address register source at all.
  AddPatternHot<OpEaToDn<Alu::Add, 1>>(t, "1101 ddd0 00 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::Add, 2>, 0, 5>(t, "1101 ddd0 01 mmmrrr", EA_ALL);
  AddPatternHot<OpEaToDn<Alu::Add, 4>, 0>(t, "1101 ddd0 10 mmmrrr", EA_ALL);
  AddPatternHot<OpEaToDn<Alu::Sub, 1>>(t, "1001 ddd0 00 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::Sub, 2>>(t, "1001 ddd0 01 mmmrrr", EA_ALL);
  AddPatternHot<OpEaToDn<Alu::Sub, 4>>(t, "1001 ddd0 10 mmmrrr", EA_ALL);
  AddPatternHot<OpEaToDn<Alu::Cmp, 1>, 0>(t, "1011 ddd0 00 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::Cmp, 2>, 0>(t, "1011 ddd0 01 mmmrrr", EA_ALL);
  AddPatternHot<OpEaToDn<Alu::Cmp, 4>>(t, "1011 ddd0 10 mmmrrr", EA_ALL);
  AddPatternHot<OpEaToDn<Alu::And, 1>>(t, "1100 ddd0 00 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::And, 2>, 0>(t, "1100 ddd0 01 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::And, 4>>(t, "1100 ddd0 10 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::Or, 1>>(t, "1000 ddd0 00 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::Or, 2>>(t, "1000 ddd0 01 mmmrrr", EA_DATA);
  AddPatternHot<OpEaToDn<Alu::Or, 4>>(t, "1000 ddd0 10 mmmrrr", EA_DATA);
  // Dn,<ea>
  AddPatternHot<OpDnToEa<Alu::Add, 1>>(t, "1101 ddd1 00 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Add, 2>>(t, "1101 ddd1 01 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Add, 4>>(t, "1101 ddd1 10 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Sub, 1>>(t, "1001 ddd1 00 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Sub, 2>>(t, "1001 ddd1 01 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Sub, 4>>(t, "1001 ddd1 10 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::And, 1>>(t, "1100 ddd1 00 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::And, 2>>(t, "1100 ddd1 01 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::And, 4>>(t, "1100 ddd1 10 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Or, 1>>(t, "1000 ddd1 00 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Or, 2>>(t, "1000 ddd1 01 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Or, 4>>(t, "1000 ddd1 10 mmmrrr", EA_MEMORY_ALT);
  AddPatternHot<OpDnToEa<Alu::Eor, 1>>(t, "1011 ddd1 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpDnToEa<Alu::Eor, 2>, 0>(t, "1011 ddd1 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpDnToEa<Alu::Eor, 4>>(t, "1011 ddd1 10 mmmrrr", EA_DATA_ALT);
  // ADDA SUBA CMPA
  AddPatternHot<OpAddress<Alu::Add, 2>>(t, "1101 aaa0 11 mmmrrr", EA_ALL);
  AddPatternHot<OpAddress<Alu::Add, 4>>(t, "1101 aaa1 11 mmmrrr", EA_ALL);
  AddPatternHot<OpAddress<Alu::Sub, 2>>(t, "1001 aaa0 11 mmmrrr", EA_ALL);
  AddPatternHot<OpAddress<Alu::Sub, 4>>(t, "1001 aaa1 11 mmmrrr", EA_ALL);
  AddPatternHot<OpAddress<Alu::Cmp, 2>>(t, "1011 aaa0 11 mmmrrr", EA_ALL);
  AddPatternHot<OpAddress<Alu::Cmp, 4>>(t, "1011 aaa1 11 mmmrrr", EA_ALL);
  // Immediate forms
  AddPatternHot<OpImmediate<Alu::Add, 1>>(t, "0000 0110 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Add, 2>>(t, "0000 0110 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Add, 4>>(t, "0000 0110 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Sub, 1>>(t, "0000 0100 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Sub, 2>>(t, "0000 0100 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Sub, 4>>(t, "0000 0100 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Cmp, 1>, 0, 6>(t, "0000 1100 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Cmp, 2>, 0>(t, "0000 1100 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Cmp, 4>>(t, "0000 1100 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::And, 1>>(t, "0000 0010 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::And, 2>, 0>(t, "0000 0010 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::And, 4>>(t, "0000 0010 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Or, 1>>(t, "0000 0000 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Or, 2>>(t, "0000 0000 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Or, 4>>(t, "0000 0000 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Eor, 1>, 7>(t, "0000 1010 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Eor, 2>>(t, "0000 1010 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpImmediate<Alu::Eor, 4>>(t, "0000 1010 10 mmmrrr", EA_DATA_ALT);
  // ADDQ SUBQ (no byte access to address registers)
  AddPatternHot<OpQuick<Alu::Add, 1>, 0>(t, "0101 qqq0 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpQuick<Alu::Add, 2>, 0, 5>(t, "0101 qqq0 01 mmmrrr", EA_ALTERABLE);
  AddPatternHot<OpQuick<Alu::Add, 4>, 7>(t, "0101 qqq0 10 mmmrrr", EA_ALTERABLE);
  AddPatternHot<OpQuick<Alu::Sub, 1>>(t, "0101 qqq1 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpQuick<Alu::Sub, 2>, 2>(t, "0101 qqq1 01 mmmrrr", EA_ALTERABLE);
  AddPatternHot<OpQuick<Alu::Sub, 4>>(t, "0101 qqq1 10 mmmrrr", EA_ALTERABLE);
  // ADDX SUBX CMPM
  AddPattern(t, "1101 xxx1 00 00myyy", General<OpExtended<Alu::Add, 1>>);
  AddPattern(t, "1101 xxx1 01 00myyy", General<OpExtended<Alu::Add, 2>>);
  AddPattern(t, "1101 xxx1 10 00myyy", General<OpExtended<Alu::Add, 4>>);
  AddPattern(t, "1001 xxx1 00 00myyy", General<OpExtended<Alu::Sub, 1>>);
  AddPattern(t, "1001 xxx1 01 00myyy", General<OpExtended<Alu::Sub, 2>>);
  AddPattern(t, "1001 xxx1 10 00myyy", General<OpExtended<Alu::Sub, 4>>);
  AddPattern(t, "1011 xxx1 00 001yyy", General<OpCmpm<1>>);
  AddPattern(t, "1011 xxx1 01 001yyy", General<OpCmpm<2>>);
  AddPattern(t, "1011 xxx1 10 001yyy", General<OpCmpm<4>>);
  // NEGX CLR NEG NOT TST
  AddPatternHot<OpUnary<Unary::Negx, 1>>(t, "0100 0000 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Negx, 2>>(t, "0100 0000 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Negx, 4>>(t, "0100 0000 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Clr, 1>, 5>(t, "0100 0010 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Clr, 2>>(t, "0100 0010 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Clr, 4>>(t, "0100 0010 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Neg, 1>, 0>(t, "0100 0100 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Neg, 2>>(t, "0100 0100 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Neg, 4>>(t, "0100 0100 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Not, 1>>(t, "0100 0110 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Not, 2>>(t, "0100 0110 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpUnary<Unary::Not, 4>>(t, "0100 0110 10 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpTst<1>, 5>(t, "0100 1010 00 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpTst<2>>(t, "0100 1010 01 mmmrrr", EA_DATA_ALT);
  AddPatternHot<OpTst<4>>(t, "0100 1010 10 mmmrrr", EA_DATA_ALT);
  // Multiply, divide
  AddPatternHot<OpMul<false>>(t, "1100 ddd0 11 mmmrrr", EA_DATA);
  AddPatternHot<OpMul<true>>(t, "1100 ddd1 11 mmmrrr", EA_DATA);
  AddPatternHot<OpDivu>(t, "1000 ddd0 11 mmmrrr", EA_DATA);
  AddPatternHot<OpDivs>(t, "1000 ddd1 11 mmmrrr", EA_DATA);
  // Decimal
  AddPattern(t, "1100 xxx1 0000 myyy", General<OpBcd<true>>);
  AddPattern(t, "1000 xxx1 0000 myyy", General<OpBcd<false>>);
  AddPatternHot<OpNbcd>(t, "0100 1000 00 mmmrrr", EA_DATA_ALT);
  // CHK is word-only and occupies bit 8 set with size field 10.
  AddPatternHot<OpChk>(t, "0100 ddd1 10 mmmrrr", EA_DATA);
}

}  // namespace m68k

}  // namespace sndh
