#include "tune_fault.h"

namespace sndh {

namespace {

// Free low RAM above the TOS stand-in's keyboard vectors (which end at $7A4).
constexpr uint32_t kEntries = 0x7B0;  // moveq #vector,d0 / bra.s common, 4 bytes each
constexpr uint32_t kCommon = 0x7D8;
constexpr uint32_t kSavedVector = 0x7F0;
constexpr uint32_t kSavedStack = 0x7F4;
constexpr uint32_t kMagic = 0x7F8;            // says the stub ran
constexpr uint32_t kMagicValue = 0x46415554;  // "FAUT"
constexpr int kFirst = M68K_VEC_BUS_ERROR, kLast = M68K_VEC_LINE_F;

}  // namespace

void InstallFaultRecorder(StMachine& st) {
  for (int v = kFirst; v <= kLast; ++v) {
    uint32_t entry = kEntries + 4 * uint32_t(v - kFirst);
    int8_t to_common = int8_t(kCommon - (entry + 4));
    StPoke16(st, entry, uint16_t(0x7000 | v));                       // moveq #v,d0
    StPoke16(st, entry + 2, uint16_t(0x6000 | uint8_t(to_common)));  // bra.s common
    StPoke32(st, uint32_t(v) * 4, entry);
  }
  const uint16_t common[] = {0x31C0,           uint16_t(kSavedVector),  // move.w d0,saved_vector.w
                             0x21CF,           uint16_t(kSavedStack),   // move.l a7,saved_stack.w
                             0x21FC,           uint16_t(kMagicValue >> 16), uint16_t(kMagicValue),
                             uint16_t(kMagic),                           // move.l #,magic.w
                             0x4EF8,           uint16_t(kStFaultStop)};  // jmp fault_stop.w
  for (size_t i = 0; i < sizeof common / sizeof common[0]; ++i)
    StPoke16(st, kCommon + 2 * uint32_t(i), common[i]);
  StPoke32(st, kMagic, 0);
}

TuneFault ReadTuneFault(const StMachine& st) {
  TuneFault fault;
  if (StPeek32(st, kMagic) != kMagicValue) return fault;
  fault.vector = StPeek16(st, kSavedVector);
  uint32_t sp = StPeek32(st, kSavedStack);
  // Bus and address errors stack four more words before the status register.
  bool group0 = fault.vector == M68K_VEC_BUS_ERROR || fault.vector == M68K_VEC_ADDRESS_ERROR;
  fault.pc = StPeek32(st, sp + (group0 ? 10 : 2)) & 0xFFFFFF;
  return fault;
}

const char* TuneFaultName(int vector) {
  switch (vector) {
    case M68K_VEC_BUS_ERROR: return "bus error";
    case M68K_VEC_ADDRESS_ERROR: return "address error";
    case M68K_VEC_ILLEGAL: return "illegal instruction";
    case M68K_VEC_ZERO_DIVIDE: return "division by zero";
    case M68K_VEC_CHK: return "CHK out of bounds";
    case M68K_VEC_TRAPV: return "TRAPV overflow";
    case M68K_VEC_PRIVILEGE: return "privilege violation";
    case M68K_VEC_TRACE: return "trace";
    case M68K_VEC_LINE_A: return "line A instruction";
    case M68K_VEC_LINE_F: return "line F instruction";
    default: return "exception";
  }
}

}  // namespace sndh
