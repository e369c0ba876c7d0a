#include <gtest/gtest.h>

#include <vector>

#include "st_mfp.h"

namespace sndh {

namespace {

constexpr double kCpuHz = 8010613.0;

TEST(StMfp, TimerPeriodsFollowPrescaleAndData) {
  struct Case {
    int timer;
    uint8_t control, data;
    double hz;
  };
  const Case cases[] = {
      {2, 5, 192, 200.0},                // TOS's timer C
      {0, 1, 0, 2457600.0 / (4 * 256)},  // data 0 means 256
      {3, 7, 1, 2457600.0 / 200},
      {1, 4, 123, 2457600.0 / (50 * 123)},
  };
  for (const Case& c : cases) {
    Mfp mfp;
    MfpReset(mfp, kCpuHz);
    MfpSetTimer(mfp, c.timer, c.control, c.data, 0);
    EXPECT_NEAR(MfpNextEvent(mfp), kCpuHz / c.hz, 1e-6) << c.timer;
  }
}

TEST(StMfp, PendingMaskInServiceAndPriority) {
  Mfp mfp;
  MfpReset(mfp, kCpuHz);
  mfp.regs[kMfpVr] = 0x48;        // vectors from $100, software end of interrupt
  MfpSetTimer(mfp, 0, 1, 10, 0);  // A
  MfpSetTimer(mfp, 3, 1, 10, 0);  // D, same period
  MfpEnableChannel(mfp, 13, true);
  MfpEnableChannel(mfp, 4, true);
  MfpAdvance(mfp, MfpNextEvent(mfp));
  ASSERT_TRUE(MfpInterruptPending(mfp));
  EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 13);  // A outranks D: vector $134 / 4
  // A in service blocks D until the handler clears its in-service bit.
  EXPECT_FALSE(MfpInterruptPending(mfp));
  MfpWrite(mfp, kMfpIsra, uint8_t(~0x20), 0);
  EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 4);
  // A masked channel stays pending without interrupting.
  MfpWrite(mfp, kMfpImrb, 0, 0);
  MfpWrite(mfp, kMfpIsrb, 0, 0);
  MfpAdvance(mfp, MfpNextEvent(mfp));
  EXPECT_TRUE(mfp.regs[kMfpIprb] & 0x10);
  MfpWrite(mfp, kMfpImra, 0, 0);
  EXPECT_FALSE(MfpInterruptPending(mfp));
  // Disabling clears the pending bit.
  MfpWrite(mfp, kMfpIerb, 0, 0);
  EXPECT_FALSE(mfp.regs[kMfpIprb] & 0x10);
}

TEST(StMfp, StoppedTimerNeverFiresAndReadsItsData) {
  Mfp mfp;
  MfpReset(mfp, kCpuHz);
  MfpWrite(mfp, kMfpTadr, 77, 0);
  EXPECT_GT(MfpNextEvent(mfp), 1e100);
  EXPECT_EQ(MfpRead(mfp, kMfpTadr, 0), 77);
  MfpWrite(mfp, kMfpTacr, 8, 0);  // event count mode: the clock does not drive it
  EXPECT_GT(MfpNextEvent(mfp), 1e100);
}

// One prescaled step of a timer at control 1 (prescale 4), in CPU cycles.
constexpr double kStep = 4 * kCpuHz / kMfpClockHz;

// The data register reads the main counter: counting down in delay mode, held while
// stopped, and continuing from there when restarted.
TEST(StMfp, DataRegisterReadsTheRunningCount) {
  Mfp mfp;
  MfpReset(mfp, kCpuHz);
  MfpWrite(mfp, kMfpTadr, 100, 0);
  MfpWrite(mfp, kMfpTacr, 1, 0);
  struct Case {
    double steps;
    int count;
  };
  for (Case c : {Case{0, 100}, Case{0.5, 100}, Case{1, 99}, Case{40.2, 60}, Case{99.5, 1}}) {
    EXPECT_EQ(MfpRead(mfp, kMfpTadr, c.steps * kStep), c.count) << c.steps;
  }
  MfpWrite(mfp, kMfpTacr, 0, 60 * kStep);  // stopped with 40 steps to go
  EXPECT_EQ(MfpRead(mfp, kMfpTadr, 1000 * kStep), 40);
  MfpWrite(mfp, kMfpTacr, 1, 1000 * kStep);
  EXPECT_NEAR(MfpNextEvent(mfp), 1040 * kStep, 1e-6);
  // A new data value waits for the reload: this period ends as set, the next is 10 steps.
  MfpWrite(mfp, kMfpTadr, 10, 1001 * kStep);
  EXPECT_EQ(MfpRead(mfp, kMfpTadr, 1001 * kStep), 39);
  MfpAdvance(mfp, 1040 * kStep);
  EXPECT_NEAR(MfpNextEvent(mfp), 1050 * kStep, 1e-6);
  EXPECT_EQ(MfpRead(mfp, kMfpTadr, 1045 * kStep), 5);
}

// Event-count mode counts the edges the active edge register picks on TAI (I4's bit)
// and TBI (I3's bit); passing through 1 reloads the counter and raises the interrupt.
TEST(StMfp, EventCountModeCountsActiveEdges) {
  struct Case {
    int timer;
    uint8_t aer;
    bool rising_counts;
  };
  for (Case c :
       {Case{0, 0x00, false}, Case{0, 0x10, true}, Case{1, 0x00, false}, Case{1, 0x08, true}}) {
    SCOPED_TRACE(c.timer * 100 + c.aer);
    Mfp mfp;
    MfpReset(mfp, kCpuHz);
    MfpWrite(mfp, kMfpAer, c.aer, 0);
    MfpSetTimer(mfp, c.timer, 8, 3, 0);
    MfpEnableChannel(mfp, kMfpTimerChannel[c.timer], true);
    std::vector<int> counts;
    const int interrupt_edge = c.rising_counts ? 4 : 5;
    for (int edge = 0; edge < 8; ++edge) {
      bool level = edge % 2 == 0;  // rise, fall, rise, ...
      MfpSetTimerInput(mfp, c.timer, level, edge * 100.0);
      counts.push_back(MfpRead(mfp, kMfpTadr + c.timer, edge * 100.0));
      EXPECT_EQ(MfpAcknowledge(mfp), edge == interrupt_edge ? kMfpTimerChannel[c.timer] : -1)
          << edge;
    }
    const std::vector<int> rising = {2, 2, 1, 1, 3, 3, 2, 2}, falling = {3, 2, 2, 1, 1, 3, 3, 2};
    EXPECT_EQ(counts, c.rising_counts ? rising : falling);
    EXPECT_GT(MfpNextEvent(mfp), 1e100) << "the clock does not drive it";
  }
}

// Pulse-width mode: the clock runs only while the input is at its active level (I4's
// edge bit: 1 high, 0 low); the end of the pulse interrupts on I4's channel (6), a
// time-out during the pulse on the timer's own.
TEST(StMfp, PulseWidthModeMeasuresThePulse) {
  for (uint8_t aer : {uint8_t(0x10), uint8_t(0x00)}) {
    SCOPED_TRACE(aer);
    bool active = aer != 0;
    Mfp mfp;
    MfpReset(mfp, kCpuHz);
    MfpWrite(mfp, kMfpAer, aer, 0);
    MfpSetTimerInput(mfp, 0, !active, 0);
    MfpSetTimer(mfp, 0, 9, 200, 0);  // pulse width, prescale 4
    MfpEnableChannel(mfp, 6, true);
    MfpEnableChannel(mfp, 13, true);
    EXPECT_GT(MfpNextEvent(mfp), 1e100) << "idle until the pulse";
    EXPECT_EQ(MfpRead(mfp, kMfpTadr, 500 * kStep), 200);
    MfpSetTimerInput(mfp, 0, active, 1000 * kStep);
    MfpSetTimerInput(mfp, 0, !active, 1050 * kStep);
    EXPECT_EQ(MfpRead(mfp, kMfpTadr, 2000 * kStep), 150) << "50 steps measured";
    EXPECT_EQ(MfpAcknowledge(mfp), 6) << "the pulse's end on I4's channel";
    EXPECT_EQ(MfpAcknowledge(mfp), -1);
    // A pulse longer than the count times out on the timer channel and reloads.
    MfpWrite(mfp, kMfpTadr, 20, 2000 * kStep);  // idle input: loads the counter too
    MfpSetTimerInput(mfp, 0, active, 3000 * kStep);
    MfpAdvance(mfp, 3025 * kStep);
    MfpSetTimerInput(mfp, 0, !active, 3025 * kStep);
    EXPECT_EQ(MfpRead(mfp, kMfpTadr, 4000 * kStep), 15);
    EXPECT_EQ(MfpAcknowledge(mfp), 13);
    EXPECT_EQ(MfpAcknowledge(mfp), 6);
  }
}

// A GPIP line interrupts on the edge its AER bit picks (the line is seen through its
// edge bit, so changing the bit under a steady line can be an edge too); the GPIP
// register reads the input lines and, for lines set as outputs, what was written.
TEST(StMfp, GpipEdgesAndDirections) {
  Mfp mfp;
  MfpReset(mfp, kCpuHz);
  MfpEnableChannel(mfp, 15, true);  // I7
  MfpSetGpipInput(mfp, 7, false, 0);
  EXPECT_EQ(MfpAcknowledge(mfp), 15) << "falling edge with the AER bit clear";
  MfpSetGpipInput(mfp, 7, true, 0);
  EXPECT_EQ(MfpAcknowledge(mfp), -1) << "rising edge ignored";
  MfpWrite(mfp, kMfpAer, 0x80, 0);
  EXPECT_EQ(MfpAcknowledge(mfp), 15) << "a new edge bit under a high line is an edge too";
  MfpSetGpipInput(mfp, 7, false, 0);
  EXPECT_EQ(MfpAcknowledge(mfp), -1);
  MfpSetGpipInput(mfp, 7, true, 0);
  EXPECT_EQ(MfpAcknowledge(mfp), 15) << "rising edge with the AER bit set";
  EXPECT_EQ(MfpRead(mfp, kMfpGpip, 0), 0xFF);
  MfpWrite(mfp, kMfpDdr, 0x0F, 0);
  MfpWrite(mfp, kMfpGpip, 0x05, 0);
  EXPECT_EQ(MfpRead(mfp, kMfpGpip, 0), 0xF5);
}

// Every timer times out at once: they are taken by channel priority (A 13, B 8, C 5,
// D 4). With automatic end of interrupt nothing stays in service; with software end of
// interrupt a channel in service holds back itself and everything below it, but not a
// channel above; leaving software mode ends every interrupt in service.
TEST(StMfp, PrioritiesAndEndOfInterruptModes) {
  for (uint8_t vr : {uint8_t(0x40), uint8_t(0x48)}) {
    SCOPED_TRACE(vr);
    bool software = vr & 0x08;
    Mfp mfp;
    MfpReset(mfp, kCpuHz);
    MfpWrite(mfp, kMfpVr, vr, 0);
    for (int t = 0; t < 4; ++t) {
      MfpSetTimer(mfp, t, 1, 10, 0);
      MfpEnableChannel(mfp, kMfpTimerChannel[t], true);
    }
    MfpAdvance(mfp, 10 * kStep);
    EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 13);
    if (software) {
      EXPECT_EQ(MfpAcknowledge(mfp), -1) << "A in service holds B, C and D";
      MfpWrite(mfp, kMfpIsra, uint8_t(~0x20), 0);
    }
    EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 8);
    EXPECT_EQ(mfp.regs[kMfpIsra], software ? 0x01 : 0x00);
    if (software) {
      // B in service; A times out again and still gets through.
      MfpAdvance(mfp, 20 * kStep);
      EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 13);
      EXPECT_EQ(mfp.regs[kMfpIsra], 0x21);
      MfpWrite(mfp, kMfpVr, 0x40, 0);
      EXPECT_EQ(mfp.regs[kMfpIsra], 0x00) << "leaving software mode";
      EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 8) << "B timed out again";
    }
    EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 5);
    EXPECT_EQ(MfpAcknowledge(mfp), 0x40 + 4);
  }
}

}  // namespace

}  // namespace sndh
