/*
 * Checks that ParseFrameList reads comma-separated frame numbers and ranges with an optional step
 * into a sorted list without duplicates, and fails with a message on bad text. "10,1-3,2" gives 1,
 * 2, 3, 10; "1-10/4" steps by 4 to give 1, 5, 9.
 */
#include "frame_list.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameList, ReadsNumbersAndRanges) {
  const struct {
    const char* text;
    std::vector<int> frames;
  } cases[] = {{"1,200,1000", {1, 200, 1000}},
               {"5", {5}},
               {"3-6", {3, 4, 5, 6}},
               {"1-10/4", {1, 5, 9}},
               {"10,1-3,2", {1, 2, 3, 10}}};
  for (const auto& c : cases) {
    std::vector<int> frames;
    std::string error;
    ASSERT_TRUE(ParseFrameList(c.text, &frames, &error)) << c.text << ": " << error;
    EXPECT_EQ(frames, c.frames) << c.text;
  }
}

TEST(FrameList, RejectsWhatIsNotAFrameList) {
  // The rejects cover empty text or items, zero, reversed ranges, a zero or missing step, trailing
  // junk, and numbers too large, where 1000001 already counts as too large.
  for (const char* text :
       {"", "0", "1,,2", "a", "-3", "5-2", "1-9/0", "1-", "2x", "99999999999", "1000001", "1-5/"}) {
    std::vector<int> frames;
    std::string error;
    EXPECT_FALSE(ParseFrameList(text, &frames, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
