// The MFP 68901: four timers (A and B in delay, event-count and pulse-width modes, C and
// D in delay mode), the general-purpose input lines with their active edges, and the
// interrupt controller (enable, pending, in-service and mask registers, sixteen channels
// by priority, automatic or software end of interrupt, the vector register).
//
// Time is counted in CPU cycles; the caller says how many CPU cycles one MFP clock lasts.
// The timer inputs TAI and TBI and the GPIP lines are driven by the machine around it.
#pragma once

#include <cstdint>

#include "st_clocks.h"

namespace sndh {

inline constexpr double kMfpClockHz = kMfpCrystalHz;

struct MfpTimer {
  uint8_t control = 0;    // 0 stop, 1..7 delay, 8 event count, 9..15 pulse width
  uint8_t data = 0;       // the data register: the reload value, 0 meaning 256
  uint8_t counter = 0;    // the main counter while it does not run on the clock (0 = 256)
  double next_fire = 0;   // while counting on the clock: CPU cycle of the next time-out
  bool counting = false;  // the clock drives the main counter (delay, or an active pulse)
};

struct Mfp {
  uint8_t regs[24] = {};                 // register n at $FFFA01 + 2n; timers are kept apart
  MfpTimer timer[4];                     // A, B, C, D
  uint8_t gpip_in = 0xFF;                // levels on the input lines I0..I7
  bool timer_input[2] = {false, false};  // levels on TAI and TBI
  double cycles_per_tick = StClocksOf(kStDefaultModel).cpu_hz / kMfpClockHz;
};

enum MfpRegister : int {
  kMfpGpip = 0,
  kMfpAer,
  kMfpDdr,
  kMfpIera,
  kMfpIerb,
  kMfpIpra,
  kMfpIprb,
  kMfpIsra,
  kMfpIsrb,
  kMfpImra,
  kMfpImrb,
  kMfpVr,
  kMfpTacr,
  kMfpTbcr,
  kMfpTcdcr,
  kMfpTadr,
  kMfpTbdr,
  kMfpTcdr,
  kMfpTddr,
};

// Interrupt channels of the timers (A, B, C, D) and of the GPIP lines I0..I7.
inline constexpr int kMfpTimerChannel[4] = {13, 8, 5, 4};
inline constexpr int kMfpGpipChannel[8] = {0, 1, 2, 3, 6, 7, 14, 15};

void MfpReset(Mfp& mfp, double cpu_hz);

// Register access by register number (0..23); `now` is the current CPU cycle.
uint8_t MfpRead(const Mfp& mfp, int reg, double now);
void MfpWrite(Mfp& mfp, int reg, uint8_t value, double now);

// Sets up a timer as the XBIOS does: stopped, data (and counter) loaded, then started.
void MfpSetTimer(Mfp& mfp, int timer, uint8_t control, uint8_t data, double now);

// Channel-level helpers on the enable and mask registers.
void MfpEnableChannel(Mfp& mfp, int channel, bool on);

// Drives general-purpose input line `line` (0..7): an edge matching the line's bit in
// the active edge register makes its channel pending.
void MfpSetGpipInput(Mfp& mfp, int line, bool level, double now);

// Drives the input of timer A (0, TAI) or B (1, TBI): event-count mode counts the edges
// the active edge register selects (I4's bit for TAI, I3's for TBI), pulse-width mode
// counts while the input is at that level and interrupts on the I4/I3 channel when the
// pulse ends.
void MfpSetTimerInput(Mfp& mfp, int timer, bool level, double now);

// The earliest time-out of a timer counting on the clock, or a huge value.
double MfpNextEvent(const Mfp& mfp);

// Fires every clocked timer whose time-out is at or before `now` (and reloads it).
void MfpAdvance(Mfp& mfp, double now);

// True while a pending, unmasked channel outranks every channel in service.
bool MfpInterruptPending(const Mfp& mfp);

// Interrupt acknowledge: the vector number of the highest pending unmasked channel,
// which leaves pending and, in software end-of-interrupt mode, enters service; -1 if
// no channel may interrupt.
int MfpAcknowledge(Mfp& mfp);

}  // namespace sndh
