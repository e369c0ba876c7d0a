// The decoder as data: opcode patterns registered into a 64K dispatch table.
#include <memory>

#include "m68k_internal.h"

namespace m68k {

static void op_illegal(M68k& c, uint32_t) { exception(c, M68K_VEC_ILLEGAL, c.instr_pc, 34); }
static void op_line_a(M68k& c, uint32_t) { exception(c, M68K_VEC_LINE_A, c.instr_pc, 34); }
static void op_line_f(M68k& c, uint32_t) { exception(c, M68K_VEC_LINE_F, c.instr_pc, 34); }

// Index of a mode/register pair in the EA class bit sets; -1 for the unused mode-7 codes.
static int ea_index(unsigned mode, unsigned reg) {
  if (mode < 7) return int(mode);
  return reg <= 4 ? int(7 + reg) : -1;
}

static bool ea_allowed(unsigned allowed, unsigned mode, unsigned reg) {
  int i = ea_index(mode, reg);
  if (i < 0) return false;
  return (allowed >> i) & 1;
}

void add(DecodeTable& table, const char* pattern, Handler handler, unsigned ea, unsigned ea2) {
  uint16_t fixed_mask = 0, fixed_bits = 0;
  int bit = 15;
  for (const char* p = pattern; *p && bit >= 0; ++p) {
    if (*p == ' ') continue;
    if (*p == '0' || *p == '1') {
      fixed_mask |= uint16_t(1u << bit);
      if (*p == '1') fixed_bits |= uint16_t(1u << bit);
    }
    --bit;
  }
  for (uint32_t op = 0; op < 65536; ++op) {
    if ((op & fixed_mask) != fixed_bits) continue;
    if (ea != kNoEa && !ea_allowed(ea, (op >> 3) & 7, op & 7)) continue;
    if (ea2 != kNoEa && !ea_allowed(ea2, (op >> 6) & 7, (op >> 9) & 7)) continue;
    table.handler[op] = handler;
  }
}

static std::unique_ptr<DecodeTable> build_table() {
  auto table = std::make_unique<DecodeTable>();
  for (uint32_t op = 0; op < 65536; ++op) table->handler[op] = op_illegal;
  add(*table, "1010 xxxx xxxx xxxx", op_line_a);
  add(*table, "1111 xxxx xxxx xxxx", op_line_f);
  register_arith(*table);
  register_move(*table);
  register_shift_bit(*table);
  register_flow(*table);
  return table;
}

// Built once, on first use, and read-only afterwards.
const DecodeTable& decode_table() {
  static const std::unique_ptr<DecodeTable> table = build_table();
  return *table;
}

}  // namespace m68k
