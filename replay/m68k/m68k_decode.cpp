// The decoder as data: opcode patterns registered into a 64K dispatch table.
#include "m68k_internal.h"

namespace sndh {

namespace m68k {

// Stacks the opcode's own address (instr_pc), not the advanced pc, and charges 34 cycles in all;
// every opcode no pattern claims ends here.
static void OpIllegal(M68k& c, uint32_t) { Exception(c, M68K_VEC_ILLEGAL, c.work.instr_pc, 34); }
static void OpLineA(M68k& c, uint32_t) { Exception(c, M68K_VEC_LINE_A, c.work.instr_pc, 34); }
static void OpLineF(M68k& c, uint32_t) { Exception(c, M68K_VEC_LINE_F, c.work.instr_pc, 34); }

// Index of a mode/register pair in the EA class bit sets; -1 for the unused mode-7 codes.
static int EaIndex(unsigned mode, unsigned reg) {
  // Mode 7 with register 4 (immediate) gives 7 + 4 = 11, matching EA_IMM's bit; registers 5..7
  // give -1, so no class admits them.
  if (mode < 7) return int(mode);
  return reg <= 4 ? int(7 + reg) : -1;
}

static bool EaAllowed(unsigned allowed, unsigned mode, unsigned reg) {
  int i = EaIndex(mode, reg);
  if (i < 0) return false;
  return (allowed >> i) & 1;
}

void AddPattern(DecodeTable& table, const char* pattern, Handler handler, unsigned ea, unsigned ea2,
                uint16_t only_mask, uint16_t only_bits) {
  uint16_t fixed_mask = 0, fixed_bits = 0;
  int bit = 15;
  // Each non-space character uses one bit from 15 down; a letter leaves its bit out of fixed_mask,
  // so it matches both values.
  for (const char* p = pattern; *p && bit >= 0; ++p) {
    if (*p == ' ') continue;
    if (*p == '0' || *p == '1') {
      fixed_mask |= uint16_t(1u << bit);
      if (*p == '1') fixed_bits |= uint16_t(1u << bit);
    }
    --bit;
  }
  for (uint32_t op = 0; op < 65536; ++op) {
    if ((op & fixed_mask) != fixed_bits || (op & only_mask) != only_bits) continue;
    if (ea != kNoEa && !EaAllowed(ea, (op >> 3) & 7, op & 7)) continue;
    // The second field reads mode from bits 8..6 and register from bits 11..9, the reverse of the
    // first.
    if (ea2 != kNoEa && !EaAllowed(ea2, (op >> 6) & 7, (op >> 9) & 7)) continue;
    table.handler[op] = handler;
  }
}

DecodeTable decode_table;

bool BuildDecodeTable() {
  DecodeTable* table = &decode_table;
  // Filled before any pattern so that unclaimed opcodes are illegal; each later AddPattern
  // overwrites matching entries.
  for (uint32_t op = 0; op < 65536; ++op) table->handler[op] = OpIllegal;
  AddPattern(*table, "1010 xxxx xxxx xxxx", OpLineA);
  AddPattern(*table, "1111 xxxx xxxx xxxx", OpLineF);
  RegisterArith(*table);
  RegisterMove(*table);
  RegisterShiftBit(*table);
  RegisterFlow(*table);
  return true;
}

}  // namespace m68k

}  // namespace sndh
