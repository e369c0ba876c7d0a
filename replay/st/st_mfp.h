// The MFP 68901 as SNDH tunes use it: the four timers in delay mode, the interrupt
// enable / pending / in-service / mask registers and the vector register. Time is
// counted in CPU cycles; the caller says how many CPU cycles one MFP clock lasts.
#pragma once

#include <cstdint>

#include "st_clocks.h"

inline constexpr double kMfpClockHz = kMfpCrystalHz;

struct MfpTimer {
  uint8_t control = 0;   // 0 stop, 1..7 delay mode with a prescaler; higher values not run
  uint8_t data = 0;      // reload value, 0 meaning 256
  double next_fire = 0;  // CPU cycle of the next time-out while running
};

struct Mfp {
  uint8_t regs[24] = {};  // register n at $FFFA01 + 2n; timers are kept apart
  MfpTimer timer[4];      // A, B, C, D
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

// Interrupt channels of the timers (A, B, C, D).
inline constexpr int kMfpTimerChannel[4] = {13, 8, 5, 4};

void MfpReset(Mfp& mfp, double cpu_hz);

// Register access by register Number (0..23); `now` is the current CPU cycle.
uint8_t MfpRead(const Mfp& mfp, int reg, double now);
void MfpWrite(Mfp& mfp, int reg, uint8_t value, double now);

// Sets up a timer as the XBIOS does: control, data, started at `now`.
void MfpSetTimer(Mfp& mfp, int timer, uint8_t control, uint8_t data, double now);

// Channel-level helpers on the enable and mask registers.
void MfpEnableChannel(Mfp& mfp, int channel, bool on);

// The earliest time-out of a running timer, or a huge value.
double MfpNextEvent(const Mfp& mfp);

// Fires every timer whose time-out is at or before `now` (and reloads it).
void MfpAdvance(Mfp& mfp, double now);

// True while a pending, unmasked channel outranks every channel in service.
bool MfpInterruptPending(const Mfp& mfp);

// Interrupt acknowledge: the vector number of the highest pending channel, which moves
// from pending to in service (software end-of-interrupt mode); -1 if none is pending.
int MfpAcknowledge(Mfp& mfp);
