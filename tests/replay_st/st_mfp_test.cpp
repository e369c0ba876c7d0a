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
      {2, 5, 192, 200.0},              // TOS's timer C
      {0, 1, 0, 2457600.0 / (4 * 256)},  // data 0 means 256
      {3, 7, 1, 2457600.0 / 200},
      {1, 4, 123, 2457600.0 / (50 * 123)},
  };
  for (const Case& c : cases) {
    Mfp mfp;
    mfp_reset(mfp, kCpuHz);
    mfp_set_timer(mfp, c.timer, c.control, c.data, 0);
    EXPECT_NEAR(mfp_next_event(mfp), kCpuHz / c.hz, 1e-6) << c.timer;
  }
}

TEST(StMfp, PendingMaskInServiceAndPriority) {
  Mfp mfp;
  mfp_reset(mfp, kCpuHz);
  mfp.regs[kMfpVr] = 0x48;  // vectors from $100, software end of interrupt
  mfp_set_timer(mfp, 0, 1, 10, 0);  // A
  mfp_set_timer(mfp, 3, 1, 10, 0);  // D, same period
  mfp_enable_channel(mfp, 13, true);
  mfp_enable_channel(mfp, 4, true);
  mfp_advance(mfp, mfp_next_event(mfp));
  ASSERT_TRUE(mfp_interrupt_pending(mfp));
  EXPECT_EQ(mfp_acknowledge(mfp), 0x40 + 13);  // A outranks D: vector $134 / 4
  // A in service blocks D until the handler clears its in-service bit.
  EXPECT_FALSE(mfp_interrupt_pending(mfp));
  mfp_write(mfp, kMfpIsra, uint8_t(~0x20), 0);
  EXPECT_EQ(mfp_acknowledge(mfp), 0x40 + 4);
  // A masked channel stays pending without interrupting.
  mfp_write(mfp, kMfpImrb, 0, 0);
  mfp_write(mfp, kMfpIsrb, 0, 0);
  mfp_advance(mfp, mfp_next_event(mfp));
  EXPECT_TRUE(mfp.regs[kMfpIprb] & 0x10);
  mfp_write(mfp, kMfpImra, 0, 0);
  EXPECT_FALSE(mfp_interrupt_pending(mfp));
  // Disabling clears the pending bit.
  mfp_write(mfp, kMfpIerb, 0, 0);
  EXPECT_FALSE(mfp.regs[kMfpIprb] & 0x10);
}

TEST(StMfp, StoppedTimerNeverFiresAndReadsItsData) {
  Mfp mfp;
  mfp_reset(mfp, kCpuHz);
  mfp_write(mfp, kMfpTadr, 77, 0);
  EXPECT_GT(mfp_next_event(mfp), 1e100);
  EXPECT_EQ(mfp_read(mfp, kMfpTadr, 0), 77);
  mfp_write(mfp, kMfpTacr, 8, 0);  // event count mode: not run here
  EXPECT_GT(mfp_next_event(mfp), 1e100);
}

}  // namespace
