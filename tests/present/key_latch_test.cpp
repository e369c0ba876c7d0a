#include "present/key_latch.h"

#include <gtest/gtest.h>

#include "platform/system.h"
#include "present/demo_frame_count.h"

namespace {

constexpr int kBoth = kKeyDownNow | kKeyPressedSince;

// Each key the program reads answers as GetAsyncKeyState does: a press is reported
// once, at the next query, whether the key is still down or not.
TEST(KeyLatch, APressIsReportedOnceWhateverTheKeyDoesAfter) {
  for (int key : {kKeyF1, kKeyF2, kKeyEscape, kKeyLeftButton}) {
    KeyLatches latches;
    EXPECT_EQ(KeyLatchQuery(latches, key, false), 0) << key;
    EXPECT_EQ(KeyLatchQuery(latches, key, true), kKeyDownNow) << key;  // held from before
    KeyLatchPress(latches, key);
    EXPECT_EQ(KeyLatchQuery(latches, key, false), kKeyPressedSince) << key;  // already let go
    EXPECT_EQ(KeyLatchQuery(latches, key, false), 0) << key;
    KeyLatchPress(latches, key);
    KeyLatchPress(latches, key);  // two presses between queries are one
    EXPECT_EQ(KeyLatchQuery(latches, key, true), kBoth) << key;
    EXPECT_EQ(KeyLatchQuery(latches, key, true), kKeyDownNow) << key;
  }
}

TEST(KeyLatch, KeysAreLatchedApartAndOthersAreNotRead) {
  KeyLatches latches;
  KeyLatchPress(latches, kKeyF1);
  KeyLatchPress(latches, 'A');
  EXPECT_EQ(KeyLatchQuery(latches, kKeyEscape, false), 0);
  EXPECT_EQ(KeyLatchQuery(latches, 'A', true), 0);
  EXPECT_EQ(KeyLatchQuery(latches, kKeyF1, false), kKeyPressedSince);
}

// The opening flips without asking for Escape; the frame loop asks after each flip,
// and may ask for other keys in between.
TEST(DemoFrameCount, CountsFlipsThatAnEscapeQueryFollows) {
  DemoFrameCount count;
  DemoFrameFlipped(count);
  DemoFrameFlipped(count);  // the opening's flips: not counted until Escape is asked
  EXPECT_FALSE(DemoFrameKeyQueried(count, kKeyF1));
  EXPECT_TRUE(DemoFrameKeyQueried(count, kKeyEscape));
  EXPECT_EQ(count.frames, 1);
  EXPECT_FALSE(DemoFrameKeyQueried(count, kKeyEscape));  // no flip since
  for (int i = 0; i < 3; ++i) {
    DemoFrameFlipped(count);
    EXPECT_TRUE(DemoFrameKeyQueried(count, kKeyEscape));
  }
  EXPECT_EQ(count.frames, 4);
}

}  // namespace
