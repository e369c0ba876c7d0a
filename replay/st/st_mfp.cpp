#include "st_mfp.h"

#include <bit>
#include <cmath>

namespace sndh {

namespace {

constexpr int kPrescale[8] = {0, 4, 10, 16, 50, 64, 100, 200};
constexpr double kNever = 1e300;
constexpr int kEventCount = 8;
// The GPIP line whose edge bit and interrupt channel go with TAI and TBI.
constexpr int kTimerInputLine[2] = {4, 3};

// Channel n lives in the A registers for 8..15 and in the B registers for 0..7.
int PairReg(int a_reg, int channel) { return channel >= 8 ? a_reg : a_reg + 1; }
uint8_t ChannelBit(int channel) { return uint8_t(1u << (channel & 7)); }

bool IsDelay(uint8_t control) { return control >= 1 && control <= 7; }
bool IsPulseWidth(uint8_t control) { return control > kEventCount; }

double Step(const Mfp& mfp, const MfpTimer& t) {
  return kPrescale[t.control & 7] * mfp.cycles_per_tick;
}

double Period(const Mfp& mfp, const MfpTimer& t) { return (t.data ? t.data : 256) * Step(mfp, t); }

uint16_t Word(const Mfp& mfp, int a_reg) {
  return uint16_t(mfp.regs[a_reg] << 8 | mfp.regs[a_reg + 1]);
}

int HighestChannel(uint16_t bits) { return int(std::bit_width(unsigned(bits))) - 1; }

void Request(Mfp& mfp, int channel) {
  if (mfp.regs[PairReg(kMfpIera, channel)] & ChannelBit(channel))
    mfp.regs[PairReg(kMfpIpra, channel)] |= ChannelBit(channel);
}

// The main counter as it stands at `now`: how many prescaled steps are left.
uint8_t CountNow(const Mfp& mfp, const MfpTimer& t, double now) {
  if (!t.counting) return t.counter;
  double left = std::ceil((t.next_fire - now) / Step(mfp, t) - 1e-6);
  if (left < 1) left = 1;
  if (left > 256) left = 256;
  return uint8_t(int(left) & 0xFF);
}

bool InputActive(const Mfp& mfp, int timer) {
  bool active_level = mfp.regs[kMfpAer] & (1u << kTimerInputLine[timer]);
  return mfp.timer_input[timer] == active_level;
}

// Whether the prescaler drives the main counter in the timer's present mode.
bool ShouldCount(const Mfp& mfp, int i) {
  const MfpTimer& t = mfp.timer[i];
  return IsDelay(t.control) || (i < 2 && IsPulseWidth(t.control) && InputActive(mfp, i));
}

// Starts or holds the clock on the main counter after a change of mode or input level.
// A timer that keeps counting keeps its time-out; one that starts counts from its
// counter; one that stops holds the count it had reached.
void Retime(Mfp& mfp, int i, double now, uint8_t old_control) {
  MfpTimer& t = mfp.timer[i];
  bool should = ShouldCount(mfp, i);
  if (t.counting == should) return;
  if (should) {
    t.counting = true;
    t.next_fire = now + (t.counter ? t.counter : 256) * Step(mfp, t);
  } else {
    uint8_t new_control = t.control;
    t.control = old_control;
    t.counter = CountNow(mfp, t, now);
    t.control = new_control;
    t.counting = false;
  }
}

void SetControl(Mfp& mfp, int i, uint8_t control, double now) {
  uint8_t old = mfp.timer[i].control;
  mfp.timer[i].control = control;
  Retime(mfp, i, now, old);
}

// A line's edge interrupts when (level XOR edge bit) goes from 1 to 0: a falling edge
// with the bit clear, a rising one with it set.
void GpipEdge(Mfp& mfp, int line, bool before, bool after) {
  if (before && !after) Request(mfp, kMfpGpipChannel[line]);
}

bool GpipSignal(const Mfp& mfp, int line, bool level) {
  return level != bool(mfp.regs[kMfpAer] & (1u << line));
}

// I4 and I3 give their interrupt channels to TAI and TBI in pulse-width mode.
bool LineTakenByTimer(const Mfp& mfp, int line) {
  for (int i = 0; i < 2; ++i)
    if (line == kTimerInputLine[i] && IsPulseWidth(mfp.timer[i].control)) return true;
  return false;
}

bool LineIsInput(const Mfp& mfp, int line) { return !(mfp.regs[kMfpDdr] & (1u << line)); }

void WriteAer(Mfp& mfp, uint8_t value, double now) {
  uint8_t old = mfp.regs[kMfpAer];
  for (int line = 0; line < 8; ++line) {
    if (!LineIsInput(mfp, line) || LineTakenByTimer(mfp, line)) continue;
    bool level = mfp.gpip_in & (1u << line);
    bool before = level != bool(old & (1u << line));
    bool after = level != bool(value & (1u << line));
    GpipEdge(mfp, line, before, after);
  }
  mfp.regs[kMfpAer] = value;
  // The active level of a pulse-width input may have changed.
  for (int i = 0; i < 2; ++i) Retime(mfp, i, now, mfp.timer[i].control);
}

}  // namespace

void MfpReset(Mfp& mfp, double cpu_hz) {
  mfp = Mfp{};
  mfp.cycles_per_tick = cpu_hz / kMfpClockHz;
}

uint8_t MfpRead(const Mfp& mfp, int reg, double now) {
  if (reg < 0 || reg >= 24) return 0xFF;
  int timer = reg - kMfpTadr;
  if (timer >= 0 && timer < 4) return CountNow(mfp, mfp.timer[timer], now);
  switch (reg) {
    case kMfpTacr: return mfp.timer[0].control;
    case kMfpTbcr: return mfp.timer[1].control;
    case kMfpTcdcr: return uint8_t(mfp.timer[2].control << 4 | mfp.timer[3].control);
    case kMfpGpip: {
      uint8_t outputs = mfp.regs[kMfpDdr];
      return uint8_t((mfp.regs[kMfpGpip] & outputs) | (mfp.gpip_in & ~outputs));
    }
    default: return mfp.regs[reg];
  }
}

void MfpWrite(Mfp& mfp, int reg, uint8_t value, double now) {
  if (reg < 0 || reg >= 24) return;
  int timer = reg - kMfpTadr;
  if (timer >= 0 && timer < 4) {
    MfpTimer& t = mfp.timer[timer];
    t.data = value;
    // A timer that is not counting loads its counter too; a counting one takes the
    // value at its next reload.
    if (!t.counting && (t.control == 0 || IsPulseWidth(t.control))) t.counter = value;
    return;
  }
  switch (reg) {
    case kMfpTacr: return SetControl(mfp, 0, value & 0x0F, now);
    case kMfpTbcr: return SetControl(mfp, 1, value & 0x0F, now);
    case kMfpTcdcr:
      SetControl(mfp, 2, (value >> 4) & 7, now);
      SetControl(mfp, 3, value & 7, now);
      return;
    case kMfpAer: return WriteAer(mfp, value, now);
    case kMfpIera:
    case kMfpIerb:
      mfp.regs[reg] = value;
      mfp.regs[reg - kMfpIera + kMfpIpra] &= value;  // disabling clears the pending bit
      return;
    case kMfpIpra:
    case kMfpIprb:
    case kMfpIsra:
    case kMfpIsrb:
      mfp.regs[reg] &= value;  // these can only be cleared
      return;
    case kMfpVr:
      // Leaving software end-of-interrupt mode ends every interrupt in service.
      if (!(value & 0x08)) mfp.regs[kMfpIsra] = mfp.regs[kMfpIsrb] = 0;
      mfp.regs[reg] = value;
      return;
    default: mfp.regs[reg] = value;
  }
}

void MfpSetTimer(Mfp& mfp, int timer, uint8_t control, uint8_t data, double now) {
  if (timer < 0 || timer > 3) return;
  SetControl(mfp, timer, 0, now);
  MfpWrite(mfp, kMfpTadr + timer, data, now);
  SetControl(mfp, timer, timer < 2 ? control & 15 : control & 7, now);
}

void MfpEnableChannel(Mfp& mfp, int channel, bool on) {
  if (channel < 0 || channel > 15) return;
  uint8_t bit = ChannelBit(channel);
  int ier = PairReg(kMfpIera, channel), imr = PairReg(kMfpImra, channel);
  if (on) {
    mfp.regs[ier] |= bit;
    mfp.regs[imr] |= bit;
  } else {
    mfp.regs[ier] &= uint8_t(~bit);
    mfp.regs[imr] &= uint8_t(~bit);
    mfp.regs[PairReg(kMfpIpra, channel)] &= uint8_t(~bit);
  }
}

void MfpSetGpipInput(Mfp& mfp, int line, bool level, double now) {
  (void)now;
  if (line < 0 || line > 7) return;
  bool old = mfp.gpip_in & (1u << line);
  if (old == level) return;
  mfp.gpip_in = uint8_t(level ? mfp.gpip_in | (1u << line) : mfp.gpip_in & ~(1u << line));
  if (LineIsInput(mfp, line) && !LineTakenByTimer(mfp, line))
    GpipEdge(mfp, line, GpipSignal(mfp, line, old), GpipSignal(mfp, line, level));
}

void MfpSetTimerInput(Mfp& mfp, int timer, bool level, double now) {
  if (timer < 0 || timer > 1 || mfp.timer_input[timer] == level) return;
  MfpTimer& t = mfp.timer[timer];
  bool was_active = InputActive(mfp, timer);
  mfp.timer_input[timer] = level;
  if (t.control == kEventCount && InputActive(mfp, timer)) {
    // An active edge steps the counter; passing through 1 reloads it and times out.
    if (t.counter == 1) {
      t.counter = t.data;
      Request(mfp, kMfpTimerChannel[timer]);
    } else {
      --t.counter;
    }
  } else if (IsPulseWidth(t.control)) {
    MfpAdvance(mfp, now);  // a time-out due before the edge comes first
    Retime(mfp, timer, now, t.control);
    if (was_active) Request(mfp, kMfpGpipChannel[kTimerInputLine[timer]]);  // pulse over
  }
}

double MfpNextEvent(const Mfp& mfp) {
  double next = kNever;
  for (const MfpTimer& t : mfp.timer)
    if (t.counting && t.next_fire < next) next = t.next_fire;
  return next;
}

void MfpAdvance(Mfp& mfp, double now) {
  for (int i = 0; i < 4; ++i) {
    MfpTimer& t = mfp.timer[i];
    if (!t.counting) continue;
    while (t.next_fire <= now) {
      Request(mfp, kMfpTimerChannel[i]);
      t.next_fire += Period(mfp, t);
    }
  }
}

bool MfpInterruptPending(const Mfp& mfp) {
  uint16_t ready = uint16_t(Word(mfp, kMfpIpra) & Word(mfp, kMfpImra));
  if (!ready) return false;
  return HighestChannel(ready) > HighestChannel(Word(mfp, kMfpIsra));
}

int MfpAcknowledge(Mfp& mfp) {
  uint16_t ready = uint16_t(Word(mfp, kMfpIpra) & Word(mfp, kMfpImra));
  int channel = HighestChannel(ready);
  if (channel < 0 || channel <= HighestChannel(Word(mfp, kMfpIsra))) return -1;
  uint8_t bit = ChannelBit(channel);
  mfp.regs[PairReg(kMfpIpra, channel)] &= uint8_t(~bit);
  // With the S bit of the vector register set, the handler ends the interrupt itself.
  if (mfp.regs[kMfpVr] & 0x08) mfp.regs[PairReg(kMfpIsra, channel)] |= bit;
  return (mfp.regs[kMfpVr] & 0xF0) + channel;
}

}  // namespace sndh
