// An Atari ST as SNDH tunes see it: 4 MiB of RAM on a 24-bit bus, the YM2149 at
// $FF8800-$FF88FF, the MFP 68901 at $FFFA00-$FFFA3F, the VBL interrupt at level 4 and
// a small stand-in for the TOS traps and system variables tunes rely on.
//
// Time is the CPU's cycle count. The CPU runs in batches of instructions up to the
// next event (the VBL, a timer, the DMA's next sample, a display edge timer B counts);
// a batch ends early after a write that moves one (an MFP timer's control or the active
// edges, the STE's sound), before the machine's own code (idle loop, fault stop, TOS
// traps) and at a STOP, so interrupts are taken at the instruction boundaries where a
// look at every boundary would take them. The YM2149 is rendered lazily: every register
// write first brings the sound output up to the cycle of the write and runs the chip on
// to the tick the write falls in, so a write takes effect at its own chip tick. Other
// I/O reads as open bus and ignores writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "m68k.h"
#include "st_clocks.h"
#include "st_mfp.h"
#include "ste_sound.h"
#include "ym2149.h"

namespace sndh {

inline constexpr double kStCpuHz = StClocksOf(kStDefaultModel).cpu_hz;  // 32.084988 MHz / 4
inline constexpr uint32_t kStRamSize = 4u << 20;
inline constexpr double kStVblHz = 50.0;

// Fixed places in low RAM where the machine keeps its own code.
inline constexpr uint32_t kStIdleLoop = 0x600;    // STOP #$2300 / BRA idle
inline constexpr uint32_t kStFaultStop = 0x610;   // where fatal exceptions end up
inline constexpr uint32_t kStTrapGemdos = 0x620;  // trap #1, handled by the host
inline constexpr uint32_t kStTrapBios = 0x630;    // trap #13
inline constexpr uint32_t kStTrapXbios = 0x640;   // trap #14
inline constexpr uint32_t kStRte = 0x650;         // a lone RTE
inline constexpr uint32_t kStSupervisorStack = 0x8000;
inline constexpr uint32_t kStUserStack = 0xF000;
inline constexpr uint32_t kStLoadAddress = 0x10000;
inline constexpr uint32_t kStHeapStart = 0x200000;  // Malloc hands out memory from here
inline constexpr uint32_t kStScreen = kStRamSize - 0x8000;

// What one TOS call answered by the host costs in CPU cycles, about what a short call
// spends in TOS. Every pass of the run loop advances the cycle count, so the time
// limits on a call also bound the host work it can cause.
inline constexpr uint64_t kStHostCallCycles = 200;

enum class StCallState { Idle, Running, Faulted };

// Told of every YM2149 register write (by the CPU or a TOS call) before it takes
// effect, with the CPU cycle it happens at: for tools that watch what a tune plays.
using StYmWriteHook = void (*)(void* user, uint64_t cycle, int reg, uint8_t value);

struct StMachine {
  std::vector<uint8_t> ram = std::vector<uint8_t>(kStRamSize);
  M68k cpu;
  Ym2149 ym;
  uint8_t ym_select = 0;
  Mfp mfp;
  // Chooses the clocks; the STE also adds the DMA sound and the microwire at
  // $FF8900-$FF893F, its sound-active line on the MFP's timer A input and GPIP line 7.
  // StInit leaves it as it is.
  StModel model = kStDefaultModel;
  SteSound ste;
  double cpu_hz = kStCpuHz;
  uint32_t sample_rate = kYmDefaultSampleRate;

  bool vbl_pending = false;
  double next_vbl = 0;
  uint32_t heap_next = kStHeapStart;

  // Calls into tune code: one at a time, returning to the idle loop.
  StCallState call = StCallState::Idle;
  uint64_t call_started = 0;
  uint64_t call_returned = 0;  // the cycle the last call came back to the idle loop at

  // Sound output not yet taken by the caller: pending[pending_begin, pending_end). The
  // buffer keeps its size: taking samples moves pending_begin, and rendering starts at
  // the front again once everything has been taken (see StPending*).
  std::vector<float> pending;
  // With `voices` set, each YM2149 channel's output beside it: 3 floats per sample.
  bool voices = false;
  std::vector<float> pending_voices;
  size_t pending_begin = 0, pending_end = 0;
  uint64_t samples_rendered = 0;  // since power-on

  uint32_t tune_base = kStLoadAddress;  // where the tune is loaded

  // Runs one instruction per pass of the run loop, looking at every source of events at
  // every instruction boundary instead of only where one can be due: slower, with the
  // same sound and timing; for checking that the batches change nothing. StInit leaves
  // it as it is.
  bool single_step = false;

  // Unset by default; StInit leaves it as it is.
  StYmWriteHook ym_write_hook = nullptr;
  void* ym_write_user = nullptr;
};

// Power-on with the clocks of `model`: RAM cleared, vectors, system variables and TOS stand-ins
// installed, the MFP set up as TOS leaves it (timer C at 200 Hz), the CPU in the idle loop.
void StInit(StMachine& st, uint32_t sample_rate = kYmDefaultSampleRate);

// Starts a subroutine call to `address` in supervisor mode with interrupts above
// level 2 allowed; it returns by RTS to the idle loop. Refused (false) unless idle.
bool StCall(StMachine& st, uint32_t address, uint32_t d0);

// Whether the idle loop at kStIdleLoop still holds the machine's own code (a tune may
// overwrite any RAM).
bool StIdleLoopIntact(const StMachine& st);

// Runs the machine until the CPU cycle count reaches `cycle`, rendering the sound of
// that span into `pending`.
void StRunUntil(StMachine& st, uint64_t cycle);

// The CPU cycle at which output sample `sample` begins.
uint64_t StCycleOfSample(const StMachine& st, uint64_t sample);

// The YM2149 tick (clock / 8, counted since power-on) that CPU cycle `cycle` falls in.
uint64_t StYmTickOfCycle(const StMachine& st, uint64_t cycle);

// Brings the sound output up to `cycle` (used by the YM2149 port).
void StRenderUntil(StMachine& st, uint64_t cycle);

// The sound output rendered and not yet taken, oldest sample first, and its length.
inline const float* StPendingData(const StMachine& st) {
  return st.pending.data() + st.pending_begin;
}
inline size_t StPendingCount(const StMachine& st) { return st.pending_end - st.pending_begin; }
// The channels' outputs of the same samples (3 floats each); null without `voices`.
inline const float* StPendingVoices(const StMachine& st) {
  return st.voices ? st.pending_voices.data() + 3 * st.pending_begin : nullptr;
}

// Takes the oldest `count` samples of the pending output away (all of it when fewer wait).
void StTakePending(StMachine& st, size_t count);

// Memory helpers for the host side (big-endian, RAM only, out of range ignored).
uint8_t StPeek8(const StMachine& st, uint32_t address);
uint16_t StPeek16(const StMachine& st, uint32_t address);
uint32_t StPeek32(const StMachine& st, uint32_t address);
void StPoke16(StMachine& st, uint32_t address, uint16_t value);
void StPoke32(StMachine& st, uint32_t address, uint32_t value);

// The YM2149 port as the CPU sees it (exposed for the TOS calls).
void StYmWrite(StMachine& st, int reg, uint8_t value);

// Handles the trap at the CPU's current address (one of the kStTrap* places) the way
// TOS would, then leaves the CPU ready to return to the caller.
void StTosTrap(StMachine& st);

}  // namespace sndh
