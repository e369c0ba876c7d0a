#include <gtest/gtest.h>

#include "st_mfp.h"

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
  MfpWrite(mfp, kMfpTacr, 8, 0);  // event count mode: not run here
  EXPECT_GT(MfpNextEvent(mfp), 1e100);
}

}  // namespace
