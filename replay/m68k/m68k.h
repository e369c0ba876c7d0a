// A Motorola 68000 interpreter: one state struct, free functions, memory through a bus.
//
// The caller owns the state. Execution is instruction-granular: M68kExecute runs whole
// instructions (and the exceptions they raise) until the cycle budget is used up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sndh {

// Memory and devices. Addresses passed to the callbacks are 24-bit (the 68000's bus);
// word accesses are always at even addresses (odd ones raise an address error first).
struct M68kBus {
  void* user = nullptr;
  uint8_t (*read8)(void* user, uint32_t address) = nullptr;
  uint16_t (*read16)(void* user, uint32_t address) = nullptr;
  void (*write8)(void* user, uint32_t address, uint8_t value) = nullptr;
  void (*write16)(void* user, uint32_t address, uint16_t value) = nullptr;
  // Interrupt acknowledge: returns the vector number for the level, or -1 for the
  // autovector (24 + level). Null means every interrupt is autovectored.
  int (*acknowledge)(void* user, int level) = nullptr;
  // The RESET instruction pulses the reset line of the devices. Optional.
  void (*reset_devices)(void* user) = nullptr;
  // Optional direct window on plain RAM at address 0 (bytes in the 68000's big-endian
  // order): reads and instruction fetches below ram_read_size and writes below
  // ram_write_size go straight to `ram`, without a call. The callbacks must still answer for
  // every address, RAM included, and give the same bytes.
  uint8_t* ram = nullptr;
  uint32_t ram_read_size = 0;
  uint32_t ram_write_size = 0;
};

// Status register bits.
enum : uint16_t {
  M68K_C = 0x0001,
  M68K_V = 0x0002,
  M68K_Z = 0x0004,
  M68K_N = 0x0008,
  M68K_X = 0x0010,
  M68K_IPL = 0x0700,
  M68K_S = 0x2000,
  M68K_T = 0x8000,
};

// The interpreter's own working state, kept inside M68k: the instruction in flight, the
// status register in the form the handlers use while they run, and the RAM window's limits.
struct M68kWork {
  // Bookkeeping of the instruction in flight (used to build exception frames).
  uint32_t instr_pc = 0;  // address of the current instruction
  uint32_t fault_pc = 0;  // program counter an address error would stack
  uint32_t fault_address = 0;
  uint16_t fault_status = 0;     // access kind for the address error frame
  int fault_cycles = 0;          // extra cycles an address error would take
  int instr_cycles = 0;          // cycles of the current instruction so far
  bool trace_cancelled = false;  // an illegal or privileged opcode does not trace
  // Inside M68kExecute: the hot handlers start the next instruction themselves while
  // the cycle count is below this and `events` is clear (0 elsewhere: no chaining).
  uint64_t chain_end = 0;
  // The status register while M68kExecute or M68kStep runs, in 32-bit fields (16-bit
  // stores are slow to load back on some processors): `status` holds the system byte, and
  // the condition codes are kept apart so that an instruction sets them without packing:
  // N is bit 31 of flag_n, Z is set when flag_z is 0, V is bit 31 of flag_v, C and X are
  // flag_c and flag_x (0 or 1). Both functions take them from sr on entry when the
  // caller has changed it since the last return (which left it as sr_returned) and put
  // them back into sr on return.
  uint32_t status = M68K_S | M68K_IPL;
  uint32_t flag_n = 0, flag_z = 1, flag_v = 0, flag_c = 0, flag_x = 0;
  uint32_t sr_returned = ~0u;  // no 16-bit value: the first entry reads sr
  // The bus's RAM window as the handlers test it, taken from the bus on entry to
  // M68kExecute and M68kStep and cut at 16 MB. An even address `a` starts a word inside
  // the window when rotr(a, 1) < *_words and a long when rotr(a, 1) < *_longs: the
  // rotation turns an odd address into a huge number, so one comparison also rules out
  // an address error.
  uint32_t read_bytes = 0, read_words = 0, read_longs = 0;
  uint32_t write_bytes = 0, write_words = 0, write_longs = 0;
  // The bus fields these limits were taken from.
  const uint8_t* window_ram = nullptr;
  uint32_t window_read_size = 0, window_write_size = 0;
};

// Aligned to a cache line, so that where the state lands in memory does not move its
// fields across line boundaries: the handlers store the four condition-code words as one
// 16-byte store, and split over two lines that store (and every load of a flag from it)
// runs several times slower, which made the busy tunes' speed depend on the heap's layout.
struct alignas(64) M68k {
  uint32_t d[8] = {};
  uint32_t a[8] = {};  // a[7] is the stack pointer of the current mode
  uint32_t usp = 0;    // the user stack pointer while in supervisor mode
  uint32_t ssp = 0;    // the supervisor stack pointer while in user mode
  uint32_t pc = 0;     // address of the next instruction word to fetch
  // Up to date between calls (while M68kExecute or M68kStep runs, see M68kWork::status).
  uint16_t sr = M68K_S | M68K_IPL;
  uint16_t ir = 0;  // opcode of the instruction being executed

  int irq_level = 0;           // level asserted by the devices, 0..7
  bool nmi_latched = false;    // level 7 is edge triggered
  bool stopped = false;        // STOP: waiting for an interrupt or trace
  bool halted = false;         // double fault: only a reset restarts the processor
  bool trace_pending = false;  // the last instruction ran with T set
  // Set whenever SR, the interrupt inputs, STOP or a halt may have changed: the loop
  // then looks for trace, interrupts and waits; otherwise it only runs instructions.
  // M68kExecute and M68kStep set it on entry, so a caller may write the fields above.
  bool events = true;
  // For a machine that runs the processor in batches between events of its own (all off
  // by default): a bus callback sets `yield` to end M68kExecute after the instruction in
  // progress, and so does a jump into [watch_start, watch_start + watch_size), before the
  // instruction there runs. With `yield_on_stop`, M68kExecute returns as soon as the
  // processor stops or halts with nothing to do instead of idling out its budget.
  bool yield = false;
  bool yield_on_stop = false;
  uint32_t watch_start = 0;
  uint32_t watch_size = 0;

  uint64_t cycles = 0;  // clock cycles executed since init

  M68kBus bus;

  // The interpreter's own working state. Callers never read or write it.
  M68kWork work;
};

// The four condition-code words share one cache line (see above).
static_assert((offsetof(M68k, work) + offsetof(M68kWork, flag_n)) / 64 ==
              (offsetof(M68k, work) + offsetof(M68kWork, flag_c) + 3) / 64);

// Zeroes the state and attaches the bus. The processor still needs M68kReset.
void M68kInit(M68k& cpu, const M68kBus& bus);

// The reset exception: supervisor mode, mask 7, SSP from address 0 and PC from address 4.
void M68kReset(M68k& cpu);

// Runs whole instructions until at least `cycles` clock cycles have passed (or the
// processor stops or halts, in which case the rest of the budget is spent idle), or
// until a yield (see M68k::yield). Returns the number of cycles actually run.
uint64_t M68kExecute(M68k& cpu, uint64_t cycles);

// From a bus callback: ends M68kExecute after the instruction in progress.
void M68kYield(M68k& cpu);

// Runs exactly one instruction (or one pending interrupt, trace or wait) and returns
// its cycle count.
int M68kStep(M68k& cpu);

// The interrupt priority level presented on the IPL pins (0 = none, 7 = non-maskable).
void M68kSetIrq(M68k& cpu, int level);

// Convenience accessors for the stack pointers whatever the mode.
uint32_t M68kGetUsp(const M68k& cpu);
uint32_t M68kGetSsp(const M68k& cpu);
void M68kSetUsp(M68k& cpu, uint32_t value);
void M68kSetSsp(M68k& cpu, uint32_t value);

// Writes the whole status register, switching stack pointers when S changes. Between
// calls, like a direct write to sr.
void M68kSetSr(M68k& cpu, uint16_t value);

// Exception vector numbers.
enum M68kVector : int {
  M68K_VEC_RESET_SSP = 0,
  M68K_VEC_RESET_PC = 1,
  M68K_VEC_BUS_ERROR = 2,
  M68K_VEC_ADDRESS_ERROR = 3,
  M68K_VEC_ILLEGAL = 4,
  M68K_VEC_ZERO_DIVIDE = 5,
  M68K_VEC_CHK = 6,
  M68K_VEC_TRAPV = 7,
  M68K_VEC_PRIVILEGE = 8,
  M68K_VEC_TRACE = 9,
  M68K_VEC_LINE_A = 10,
  M68K_VEC_LINE_F = 11,
  M68K_VEC_SPURIOUS = 24,
  M68K_VEC_AUTOVECTOR = 24,  // + level
  M68K_VEC_TRAP = 32,        // + trap number
};

}  // namespace sndh
