#include "st_mfp.h"

namespace {

constexpr int kPrescale[8] = {0, 4, 10, 16, 50, 64, 100, 200};
constexpr double kNever = 1e300;

// Channel n lives in the A registers for 8..15 and in the B registers for 0..7.
int PairReg(int a_reg, int channel) { return channel >= 8 ? a_reg : a_reg + 1; }
uint8_t ChannelBit(int channel) { return uint8_t(1u << (channel & 7)); }

bool TimerRuns(const MfpTimer& t) { return t.control >= 1 && t.control <= 7; }

double Period(const Mfp& mfp, const MfpTimer& t) {
  int data = t.data ? t.data : 256;
  return kPrescale[t.control] * data * mfp.cycles_per_tick;
}

uint16_t Word(const Mfp& mfp, int a_reg) {
  return uint16_t(mfp.regs[a_reg] << 8 | mfp.regs[a_reg + 1]);
}

int HighestChannel(uint16_t bits) {
  for (int ch = 15; ch >= 0; --ch)
    if (bits & (1u << ch)) return ch;
  return -1;
}

void StartOrStop(Mfp& mfp, MfpTimer& t, uint8_t control, double now) {
  bool was_running = TimerRuns(t);
  t.control = control;
  if (!TimerRuns(t)) return;
  if (!was_running) t.next_fire = now + Period(mfp, t);
}

}  // namespace

void MfpReset(Mfp& mfp, double cpu_hz) {
  mfp = Mfp{};
  mfp.cycles_per_tick = cpu_hz / kMfpClockHz;
}

uint8_t MfpRead(const Mfp& mfp, int reg, double now) {
  if (reg < 0 || reg >= 24) return 0xFF;
  int timer = reg - kMfpTadr;
  if (timer >= 0 && timer < 4) {
    const MfpTimer& t = mfp.timer[timer];
    if (!TimerRuns(t)) return t.data;
    // The main counter: how many prescaled steps are left before the time-out.
    double step = kPrescale[t.control] * mfp.cycles_per_tick;
    double left = (t.next_fire - now) / step;
    int count = int(left + 0.999999);
    if (count < 1) count = 1;
    if (count > 256) count = 256;
    return uint8_t(count & 0xFF);
  }
  switch (reg) {
    case kMfpTacr: return mfp.timer[0].control;
    case kMfpTbcr: return mfp.timer[1].control;
    case kMfpTcdcr: return uint8_t(mfp.timer[2].control << 4 | mfp.timer[3].control);
    case kMfpGpip: return 0xFF;  // no line active (the lines are active low)
    default: return mfp.regs[reg];
  }
}

void MfpWrite(Mfp& mfp, int reg, uint8_t value, double now) {
  if (reg < 0 || reg >= 24) return;
  int timer = reg - kMfpTadr;
  if (timer >= 0 && timer < 4) {
    MfpTimer& t = mfp.timer[timer];
    t.data = value;
    // A stopped timer loads its counter too; a running one takes the value at reload.
    return;
  }
  switch (reg) {
    case kMfpTacr: StartOrStop(mfp, mfp.timer[0], value & 0x0F, now); return;
    case kMfpTbcr: StartOrStop(mfp, mfp.timer[1], value & 0x0F, now); return;
    case kMfpTcdcr:
      StartOrStop(mfp, mfp.timer[2], (value >> 4) & 7, now);
      StartOrStop(mfp, mfp.timer[3], value & 7, now);
      return;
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
    default: mfp.regs[reg] = value;
  }
}

void MfpSetTimer(Mfp& mfp, int timer, uint8_t control, uint8_t data, double now) {
  if (timer < 0 || timer > 3) return;
  MfpTimer& t = mfp.timer[timer];
  t.control = 0;
  t.data = data;
  StartOrStop(mfp, t, control & 7, now);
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

double MfpNextEvent(const Mfp& mfp) {
  double next = kNever;
  for (const MfpTimer& t : mfp.timer)
    if (TimerRuns(t) && t.next_fire < next) next = t.next_fire;
  return next;
}

void MfpAdvance(Mfp& mfp, double now) {
  for (int i = 0; i < 4; ++i) {
    MfpTimer& t = mfp.timer[i];
    if (!TimerRuns(t)) continue;
    int channel = kMfpTimerChannel[i];
    while (t.next_fire <= now) {
      if (mfp.regs[PairReg(kMfpIera, channel)] & ChannelBit(channel))
        mfp.regs[PairReg(kMfpIpra, channel)] |= ChannelBit(channel);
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
