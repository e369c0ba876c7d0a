// Shared helpers of the 68000 interpreter: bus access with address-error checks,
// effective addresses, condition codes and the decoder table. Internal to replay_m68k.
#pragma once

#include <bit>
#include <cstring>

#include "m68k.h"

namespace sndh {

namespace m68k {

// Raised (as a C++ exception) by an odd word access; the details sit in the state.
struct AddressFault {};

using Handler = void (*)(M68k& cpu, uint32_t op);

// The 64K dispatch table: one handler per opcode word.
struct DecodeTable {
  Handler handler[65536];
};

// Effective-address classes as a bit set over the twelve addressing modes:
// bit n for mode n = 0..6, bits 7..11 for mode 7 with register 0..4.
enum : unsigned {
  EA_DN = 1u << 0,
  EA_AN = 1u << 1,
  EA_IND = 1u << 2,
  EA_POSTINC = 1u << 3,
  EA_PREDEC = 1u << 4,
  EA_DISP = 1u << 5,
  EA_INDEX = 1u << 6,
  EA_ABSW = 1u << 7,
  EA_ABSL = 1u << 8,
  EA_PCDISP = 1u << 9,
  EA_PCINDEX = 1u << 10,
  EA_IMM = 1u << 11,
  EA_ALL = 0xFFF,
  EA_DATA = EA_ALL & ~EA_AN,
  EA_MEMORY = EA_ALL & ~(EA_DN | EA_AN),
  EA_CONTROL = EA_IND | EA_DISP | EA_INDEX | EA_ABSW | EA_ABSL | EA_PCDISP | EA_PCINDEX,
  EA_ALTERABLE = 0x1FF,
  EA_DATA_ALT = EA_ALTERABLE & ~EA_AN,
  EA_MEMORY_ALT = EA_ALTERABLE & ~(EA_DN | EA_AN),
  EA_CONTROL_ALT = EA_IND | EA_DISP | EA_INDEX | EA_ABSW | EA_ABSL,
};

// Registers a handler for every opcode matching `pattern` (16 bits written as the
// manual prints them: '0' and '1' are fixed, any letter is a field; spaces ignored),
// whose bits 5..0 hold a mode/register pair in `ea` and whose bits 11..6 hold a
// register/mode pair (MOVE's destination) in `ea2`. Later registrations win.
// kNoEa means the pattern has no such field.
constexpr unsigned kNoEa = ~0u;
// Only opcodes with (op & only_mask) == only_bits are registered.
void AddPattern(DecodeTable& table, const char* pattern, Handler handler, unsigned ea = kNoEa,
                unsigned ea2 = kNoEa, uint16_t only_mask = 0, uint16_t only_bits = 0);

// A big-endian word of RAM as one load.
inline uint16_t LoadBig16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  if constexpr (std::endian::native == std::endian::little) v = uint16_t((v >> 8) | (v << 8));
  return v;
}
inline void StoreBig16(uint8_t* p, uint16_t v) {
  if constexpr (std::endian::native == std::endian::little) v = uint16_t((v >> 8) | (v << 8));
  std::memcpy(p, &v, 2);
}

// Threaded dispatch: after a hot handler the next instruction starts right there, as a
// tail call, while the budget allows and nothing needs the main loop's checks (anything
// that sets `events` also clears chain_end, so one comparison covers both). The budget
// is cut into short stretches so that a build without tail calls keeps a shallow stack.
// The table sits in static storage so that the dispatch indexes it directly.
extern DecodeTable decode_table;
inline void ContinueRun(M68k& c) {
  const uint64_t next = c.cycles + uint64_t(c.work.instr_cycles);
  const uint32_t pc = c.pc;
  // An opcode outside the window (or at an odd address) is left to the main loop.
  if (next >= c.work.chain_end || std::rotr(pc, 1) >= c.work.read_words) return;
  c.cycles = next;
  c.work.instr_pc = pc;
  c.pc = pc + 2;
  c.work.instr_cycles = 4;
  const uint32_t op = LoadBig16(c.bus.ram + pc);
  c.ir = uint16_t(op);
  c.work.fault_cycles = 0;
  decode_table.handler[op](c, op);
}

// Something changed that the main loop must look at before the next instruction.
inline void NoteEvent(M68k& c) {
  c.events = true;
  c.work.chain_end = 0;
}

// A handler followed by the threaded dispatch of the next instruction.
template <Handler H>
void Chained(M68k& c, uint32_t op) {
  H(c, op);
  ContinueRun(c);
}

// Most instructions run through one general handler per operation (and size), which
// decodes its addressing modes as it goes. The combinations our tunes spend their time
// in also get a copy compiled for their mode, listed where the operation is registered:
// they come from a profile of the handlers run by our test tunes, a busy player and the
// program's two tunes (each tune weighted alike), taking the most used copies down to
// about 0.2 % of the 68000's time each, plus those above 0.5 % in the busy player alone
// (NEG.b Dn, MOVEM.l to and from (An)) and the loop of bench/m68k. Every other
// combination would cost code size for no speed anyone measures.

// A build that values small code over the interpreter's best speed defines
// REPLAY_M68K_NO_HOT_COPIES: the operations with hot copies then run through their
// general handlers alone (about 0.6-0.8 of the speed on bench/m68k's loop).
#ifdef REPLAY_M68K_NO_HOT_COPIES
inline constexpr bool kHotCopies = false;
#else
inline constexpr bool kHotCopies = true;
#endif

// A handler that runs rarely, compiled for size: the general handler of an operation
// with hot copies, or the handler of an instruction our tunes hardly use.
template <Handler H>
[[gnu::cold]] void General(M68k& c, uint32_t op) {
  H(c, op);
  ContinueRun(c);
}

// A handler compiled for one mode field (bits 5..3) and, when DM >= 0, one destination
// mode field (bits 8..6): the compiler is told their values, so the operand helpers'
// mode switches fold away in each copy.
template <Handler H, int M, int DM>
[[gnu::flatten]] void ForModes(M68k& c, uint32_t op) {
  if (int((op >> 3) & 7) != M) __builtin_unreachable();
  if (DM >= 0 && int((op >> 6) & 7) != DM) __builtin_unreachable();
  H(c, op);
  ContinueRun(c);
}

// The EA class bits of one mode field value (mode 7 covers five of them).
constexpr unsigned ModeBits(int mode) { return mode < 7 ? 1u << mode : 0x1Fu << 7; }

// AddPattern with the general handler for every mode in `ea`, and a copy of H compiled
// for each of the hot mode fields M.
template <Handler H, int... M>
void AddPatternHot(DecodeTable& table, const char* pattern, unsigned ea) {
  AddPattern(table, pattern, General<H>, ea);
  if constexpr (kHotCopies) (AddPattern(table, pattern, ForModes<H, M, -1>, ea & ModeBits(M)), ...);
}

// A handler compiled for one condition code (bits 11..8) of Bcc, DBcc or Scc.
template <Handler H, int CC>
[[gnu::flatten]] void ForCondition(M68k& c, uint32_t op) {
  if (int((op >> 8) & 15) != CC) __builtin_unreachable();
  H(c, op);
  ContinueRun(c);
}

// The same for conditions: the general handler, and a copy for each hot condition CC.
template <Handler H, int... CC>
void AddPatternHotConditions(DecodeTable& table, const char* pattern, unsigned ea = kNoEa) {
  AddPattern(table, pattern, General<H>, ea);
  if constexpr (kHotCopies)
    (AddPattern(table, pattern, ForCondition<H, CC>, ea, kNoEa, 0x0F00, uint16_t(CC << 8)), ...);
}

// MOVE's hot pairs of source mode field and destination mode field, as Modes(src, dst).
constexpr int Modes(int source, int destination) { return source * 8 + destination; }
template <Handler H, int... P>
void AddMovePatternHot(DecodeTable& table, const char* pattern, unsigned ea, unsigned ea2) {
  AddPattern(table, pattern, General<H>, ea, ea2);
  if constexpr (kHotCopies)
    (AddPattern(table, pattern, ForModes<H, P / 8, P % 8>, ea & ModeBits(P / 8),
                ea2 & ModeBits(P % 8)),
     ...);
}

void RegisterArith(DecodeTable& table);
void RegisterMove(DecodeTable& table);
void RegisterShiftBit(DecodeTable& table);
void RegisterFlow(DecodeTable& table);

// Fills decode_table; GetDecodeTable calls it once, on first use. The table is read-only
// afterwards.
bool BuildDecodeTable();
inline const DecodeTable& GetDecodeTable() {
  static const bool built = BuildDecodeTable();
  (void)built;
  return decode_table;
}

// ---- sizes ----------------------------------------------------------------

template <int S>
constexpr uint32_t kMask = S == 1   ? 0xFFu
                           : S == 2 ? 0xFFFFu
                                    : 0xFFFFFFFFu;
template <int S>
constexpr uint32_t kMsb = S == 1   ? 0x80u
                          : S == 2 ? 0x8000u
                                   : 0x80000000u;

inline uint32_t Sext8(uint32_t v) { return uint32_t(int32_t(int8_t(v))); }
inline uint32_t Sext16(uint32_t v) { return uint32_t(int32_t(int16_t(v))); }
template <int S>
inline uint32_t Sext(uint32_t v) {
  if constexpr (S == 1)
    return Sext8(v);
  else if constexpr (S == 2)
    return Sext16(v);
  else
    return v;
}

inline bool Supervisor(const M68k& c) { return (c.work.status & M68K_S) != 0; }

// ---- bus ------------------------------------------------------------------

constexpr uint32_t kAddressMask = 0xFFFFFF;

// Function codes: user/supervisor data and program space.
inline uint16_t FunctionCode(const M68k& c, bool program) {
  return uint16_t((Supervisor(c) ? 4 : 0) | (program ? 2 : 1));
}

[[noreturn]] void RaiseAddressFault(M68k& c, uint32_t address, bool read, bool program);

// Accesses outside the RAM window, kept out of line so that the handlers' fast paths
// stay small.
uint8_t CallRead8(M68k& c, uint32_t a);
uint16_t CallRead16(M68k& c, uint32_t a);
void CallWrite8(M68k& c, uint32_t a, uint8_t v);
void CallWrite16(M68k& c, uint32_t a, uint16_t v);

// Plain bus cycles on 24-bit addresses (words at even ones): RAM inside the window
// directly, the rest through the callbacks.
inline uint8_t BusRead8(M68k& c, uint32_t a) {
  if (a < c.work.read_bytes) [[likely]]
    return c.bus.ram[a];
  return CallRead8(c, a);
}
inline uint16_t BusRead16(M68k& c, uint32_t a) {
  if ((a >> 1) < c.work.read_words) [[likely]]
    return LoadBig16(c.bus.ram + a);
  return CallRead16(c, a);
}
inline void BusWrite8(M68k& c, uint32_t a, uint8_t v) {
  if (a < c.work.write_bytes) [[likely]]
    c.bus.ram[a] = v;
  else
    CallWrite8(c, a, v);
}
inline void BusWrite16(M68k& c, uint32_t a, uint16_t v) {
  if ((a >> 1) < c.work.write_words) [[likely]]
    StoreBig16(c.bus.ram + a, v);
  else
    CallWrite16(c, a, v);
}

// The processor's accesses, counting their cycles. Inside the window the address needs
// neither the odd test nor the 24-bit mask (see M68k::read_words); anything else takes
// the full path: the address error first, then the bus.
inline uint8_t Read8(M68k& c, uint32_t address) {
  c.work.instr_cycles += 4;
  if (address < c.work.read_bytes) [[likely]]
    return c.bus.ram[address];
  return BusRead8(c, address & kAddressMask);
}
inline uint16_t Read16(M68k& c, uint32_t address, bool program = false) {
  if (std::rotr(address, 1) < c.work.read_words) [[likely]] {
    c.work.instr_cycles += 4;
    return LoadBig16(c.bus.ram + address);
  }
  if (address & 1) [[unlikely]]
    RaiseAddressFault(c, address, true, program);
  c.work.instr_cycles += 4;
  return BusRead16(c, address & kAddressMask);
}
inline uint32_t Read32(M68k& c, uint32_t address, bool program = false) {
  if (std::rotr(address, 1) < c.work.read_longs) [[likely]] {
    c.work.instr_cycles += 8;
    return uint32_t(LoadBig16(c.bus.ram + address)) << 16 | LoadBig16(c.bus.ram + address + 2);
  }
  uint32_t hi = Read16(c, address, program);
  c.work.instr_cycles += 4;
  return (hi << 16) | BusRead16(c, (address + 2) & kAddressMask);
}
inline void Write8(M68k& c, uint32_t address, uint32_t v) {
  c.work.instr_cycles += 4;
  if (address < c.work.write_bytes) [[likely]]
    c.bus.ram[address] = uint8_t(v);
  else
    BusWrite8(c, address & kAddressMask, uint8_t(v));
}
inline void Write16(M68k& c, uint32_t address, uint32_t v) {
  if (std::rotr(address, 1) < c.work.write_words) [[likely]] {
    c.work.instr_cycles += 4;
    StoreBig16(c.bus.ram + address, uint16_t(v));
    return;
  }
  if (address & 1) [[unlikely]]
    RaiseAddressFault(c, address, false, false);
  c.work.instr_cycles += 4;
  BusWrite16(c, address & kAddressMask, uint16_t(v));
}
inline void Write32(M68k& c, uint32_t address, uint32_t v) {
  if (std::rotr(address, 1) < c.work.write_longs) [[likely]] {
    c.work.instr_cycles += 8;
    StoreBig16(c.bus.ram + address, uint16_t(v >> 16));
    StoreBig16(c.bus.ram + address + 2, uint16_t(v));
    return;
  }
  if (address & 1) [[unlikely]]
    RaiseAddressFault(c, address, false, false);
  c.work.instr_cycles += 8;
  BusWrite16(c, address & kAddressMask, uint16_t(v >> 16));
  BusWrite16(c, (address + 2) & kAddressMask, uint16_t(v));
}

template <int S>
inline uint32_t ReadMem(M68k& c, uint32_t address, bool program = false) {
  if constexpr (S == 1)
    return Read8(c, address);
  else if constexpr (S == 2)
    return Read16(c, address, program);
  else
    return Read32(c, address, program);
}
template <int S>
inline void WriteMem(M68k& c, uint32_t address, uint32_t v) {
  if constexpr (S == 1)
    Write8(c, address, v);
  else if constexpr (S == 2)
    Write16(c, address, v);
  else
    Write32(c, address, v);
}

// Instruction stream: extension words follow the opcode.
inline uint16_t Fetch16(M68k& c) {
  uint16_t w = Read16(c, c.pc, true);
  c.pc += 2;
  return w;
}
inline uint32_t Fetch32(M68k& c) {
  uint32_t hi = Fetch16(c);
  return (hi << 16) | Fetch16(c);
}
template <int S>
inline uint32_t FetchImm(M68k& c) {
  if constexpr (S == 4)
    return Fetch32(c);
  else
    return Fetch16(c) & kMask<S>;
}

// The word at pc, read without moving pc or counting cycles: the branches decide later
// whether to step over it (pc is even here: the opcode before it was fetched).
inline uint16_t PeekExtension(M68k& c) {
  if (std::rotr(c.pc, 1) < c.work.read_words) [[likely]]
    return LoadBig16(c.bus.ram + c.pc);
  return BusRead16(c, c.pc & kAddressMask);
}

// Stack.
inline void Push16(M68k& c, uint32_t v) {
  c.a[7] -= 2;
  Write16(c, c.a[7], v);
}
inline void Push32(M68k& c, uint32_t v) {
  c.a[7] -= 4;
  Write32(c, c.a[7], v);
}
inline uint16_t Pop16(M68k& c) {
  uint16_t v = Read16(c, c.a[7]);
  c.a[7] += 2;
  return v;
}
inline uint32_t Pop32(M68k& c) {
  uint32_t v = Read32(c, c.a[7]);
  c.a[7] += 4;
  return v;
}

// ---- registers ------------------------------------------------------------

// Always a whole 32-bit store: left to itself the compiler writes a byte or a word into
// the register, and the next instruction's 32-bit load of it then waits for that store
// to retire instead of taking the value forwarded from it.
template <int S>
inline void SetD(M68k& c, int r, uint32_t v) {
  uint32_t merged = (c.d[r] & ~kMask<S>) | (v & kMask<S>);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  if constexpr (S != 4) asm("" : "+r"(merged));  // an opaque value: no narrow store
#endif
  c.d[r] = merged;
}

// Switches the active stack pointer when S changes.
void SetSr(M68k& c, uint16_t value);

// Takes the RAM window's limits from the bus (see M68k::read_words).
void TakeWindow(M68k& c);

// The condition codes live in M68k::flag_n .. flag_x while instructions run (see there);
// these two move them between that form and the status register's low five bits.
inline uint16_t GetSr(const M68k& c) {
  // flag_c and flag_x are only ever 0 or 1, so they need no masking (which would also
  // make the compiler load them as single bytes, a slow way to read back a fresh store).
  return uint16_t((c.work.status & ~0x1Fu) | c.work.flag_x << 4 | (c.work.flag_n >> 31) << 3 |
                  uint32_t(c.work.flag_z == 0) << 2 | (c.work.flag_v >> 31) << 1 | c.work.flag_c);
}
inline void SetCcr(M68k& c, uint32_t v) {
  c.work.flag_x = (v >> 4) & 1;
  c.work.flag_n = (v & M68K_N) << 28;
  c.work.flag_z = ~v & M68K_Z;
  c.work.flag_v = (v & M68K_V) << 30;
  c.work.flag_c = v & M68K_C;
}

// ---- effective addresses --------------------------------------------------

// Brief-format index word: d8(An, Xn.size).
inline uint32_t Indexed(M68k& c, uint32_t base) {
  uint16_t ext = Fetch16(c);
  uint32_t x = (ext & 0x8000) ? c.a[(ext >> 12) & 7] : c.d[(ext >> 12) & 7];
  if (!(ext & 0x800)) x = Sext16(x);
  c.work.instr_cycles += 2;
  return base + x + Sext8(ext);
}

// Address of a memory operand, with the register side effects and extension-word
// fetches. Also records the program counter an address error on this operand stacks.
template <int S>
inline uint32_t EaAddress(M68k& c, int mode, int reg) {
  constexpr uint32_t step = S;
  switch (mode) {
    case 2: c.work.fault_pc = c.pc; return c.a[reg];
    case 3: {
      c.work.fault_pc = c.pc;
      uint32_t a = c.a[reg];
      // A long access to an odd address faults before the register is stepped.
      if (!(S == 4 && (a & 1))) c.a[reg] += (S == 1 && reg == 7) ? 2 : step;
      return a;
    }
    case 4:
      c.work.fault_pc = S == 4 ? c.pc : c.pc + 2;
      c.work.instr_cycles += 2;
      c.a[reg] -= (S == 1 && reg == 7) ? 2 : step;
      return c.a[reg];
    case 5: {
      c.work.fault_pc = c.pc;
      uint32_t base = c.a[reg];
      return base + Sext16(Fetch16(c));
    }
    case 6: c.work.fault_pc = c.pc; return Indexed(c, c.a[reg]);
    default:
      switch (reg) {
        case 0: {
          uint32_t a = Sext16(Fetch16(c));
          c.work.fault_pc = c.pc;
          return a;
        }
        case 1: {
          uint32_t a = Fetch32(c);
          c.work.fault_pc = c.pc;
          return a;
        }
        case 2: {
          c.work.fault_pc = c.pc;
          uint32_t base = c.pc;
          return base + Sext16(Fetch16(c));
        }
        default: c.work.fault_pc = c.pc; return Indexed(c, c.pc);
      }
  }
}

inline bool PcRelative(int mode, int reg) { return mode == 7 && (reg == 2 || reg == 3); }

// Reads a source operand of any mode.
template <int S>
inline uint32_t ReadEa(M68k& c, int mode, int reg) {
  switch (mode) {
    case 0: return c.d[reg] & kMask<S>;
    case 1: return c.a[reg] & kMask<S>;
    case 7:
      if (reg == 4) return FetchImm<S>(c);
      [[fallthrough]];
    default: {
      bool program = PcRelative(mode, reg);
      uint32_t a = EaAddress<S>(c, mode, reg);
      return ReadMem<S>(c, a, program);
    }
  }
}

// A read-modify-write operand: register or memory address kept between the read and the write.
struct Operand {
  int mode;
  int reg;
  uint32_t address;
};

template <int S>
inline uint32_t ReadOperand(M68k& c, Operand& o) {
  if (o.mode == 0) return c.d[o.reg] & kMask<S>;
  if (o.mode == 1) return c.a[o.reg] & kMask<S>;
  o.address = EaAddress<S>(c, o.mode, o.reg);
  return ReadMem<S>(c, o.address);
}
template <int S>
inline void WriteOperand(M68k& c, const Operand& o, uint32_t v) {
  if (o.mode == 0)
    SetD<S>(c, o.reg, v);
  else if (o.mode == 1)
    c.a[o.reg] = v;
  else
    WriteMem<S>(c, o.address, v);
}

// ---- condition codes ------------------------------------------------------

// A value of size S moved to the top of 32 bits: bit 31 is its sign and it is zero
// exactly when the value is, so one set of formulas gives the flags of every size.
template <int S>
inline uint32_t Top(uint32_t v) {
  return v << (32 - 8 * S);
}

// N and Z from the result, V and C cleared, X kept.
template <int S>
inline void SetLogicFlags(M68k& c, uint32_t r) {
  c.work.flag_n = c.work.flag_z = Top<S>(r);
  c.work.flag_v = c.work.flag_c = 0;
}

// d + s + x. With keep_z (ADDX) Z is only ever cleared; without set_x X stays.
template <int S>
inline uint32_t AddFlags(M68k& c, uint32_t s, uint32_t d, uint32_t x, bool keep_z, bool set_x) {
  const uint32_t ts = Top<S>(s), td = Top<S>(d);
  uint32_t r;
  bool carry = __builtin_add_overflow(td, ts, &r);
  if (x) carry |= __builtin_add_overflow(r, Top<S>(x), &r);
  c.work.flag_n = r;
  c.work.flag_z = keep_z ? c.work.flag_z | r : r;
  c.work.flag_v = (ts ^ r) & (td ^ r);
  c.work.flag_c = carry;
  if (set_x) c.work.flag_x = carry;
  return r >> (32 - 8 * S);
}

// d - s - x, with the same choices.
template <int S>
inline uint32_t SubFlags(M68k& c, uint32_t s, uint32_t d, uint32_t x, bool keep_z, bool set_x) {
  const uint32_t ts = Top<S>(s), td = Top<S>(d);
  uint32_t r;
  bool borrow = __builtin_sub_overflow(td, ts, &r);
  if (x) borrow |= __builtin_sub_overflow(r, Top<S>(x), &r);
  c.work.flag_n = r;
  c.work.flag_z = keep_z ? c.work.flag_z | r : r;
  c.work.flag_v = (ts ^ td) & (td ^ r);
  c.work.flag_c = borrow;
  if (set_x) c.work.flag_x = borrow;
  return r >> (32 - 8 * S);
}

// Condition tests by the four-bit code of Bcc, DBcc and Scc.
inline bool Condition(const M68k& c, int cc) {
  const bool C = c.work.flag_c & 1, Z = c.work.flag_z == 0;
  const bool N = int32_t(c.work.flag_n) < 0, V = int32_t(c.work.flag_v) < 0;
  const bool lt = int32_t(c.work.flag_n ^ c.work.flag_v) < 0;  // N != V
  switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !C && !Z;
    case 3: return C || Z;
    case 4: return !C;
    case 5: return C;
    case 6: return !Z;
    case 7: return Z;
    case 8: return !V;
    case 9: return V;
    case 10: return !N;
    case 11: return N;
    case 12: return !lt;
    case 13: return lt;
    case 14: return !Z && !lt;
    default: return Z || lt;
  }
}

// ---- exceptions -----------------------------------------------------------

// Group 1 and 2 exceptions: six-byte frame (SR, PC), new PC from the vector.
// `cycles` is the instruction's whole cycle count including the exception.
void Exception(M68k& c, int vector, uint32_t stacked_pc, int cycles);

// Loads PC with a jump target; an odd target faults on the first prefetch, stacking `stacked_pc`.
inline void Jump(M68k& c, uint32_t target, uint32_t stacked_pc) {
  if (target & 1) {
    c.work.fault_pc = stacked_pc;
    RaiseAddressFault(c, target, true, true);
  }
  c.pc = target;
  if (target - c.watch_start < c.watch_size) [[unlikely]] {
    c.yield = true;
    NoteEvent(c);
  }
}

inline void PrivilegeViolation(M68k& c) { Exception(c, M68K_VEC_PRIVILEGE, c.work.instr_pc, 34); }

}  // namespace m68k

}  // namespace sndh
