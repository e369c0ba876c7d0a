/*
 * Tests SorryText, the question asked when the 640 x 480, 32-bit, 60 Hz mode is missing, and
 * FindScreenMode, which returns the index of the first listed mode matching width, height, depth
 * and refresh, or -1 when none does.
 */
#include "present/screen_modes.h"

#include <gtest/gtest.h>

namespace {

TEST(SorryText, IsTheQuestionForTheMissingMode) {
  EXPECT_EQ(SorryText(640, 480),
            u"Your screen does not support 640 x 480 x 32bit x 60hz mode\r\n"
            u"Do you still want To Continue?");
  EXPECT_EQ(std::u16string(kSorryTitle), u"Sorry");
}

TEST(FindScreenMode, NeedsSizeDepthAndRefreshAllToMatch) {
  struct Case {
    const char* name;
    std::vector<ScreenMode> modes;
    int expected;
  };
  const Case cases[] = {
      {"empty list", {}, -1},
      {"only at 70 Hz", {{640, 480, 32, 70}, {640, 480, 32, 75}}, -1},
      {"only at 16 bits", {{640, 480, 16, 60}}, -1},
      {"refresh unknown", {{640, 480, 32, 0}}, -1},
      {"other sizes", {{800, 600, 32, 60}, {640, 400, 32, 60}}, -1},
      {"found among others", {{640, 480, 16, 60}, {640, 480, 32, 60}, {800, 600, 32, 60}}, 1},
      {"first match wins", {{640, 480, 32, 60}, {640, 480, 32, 60}}, 0},
  };
  // A refresh of 0 does not match 60, and of two equal modes the lower index is returned.
  for (const Case& c : cases)
    EXPECT_EQ(FindScreenMode(c.modes, 640, 480, 32, 60), c.expected) << c.name;
}

}  // namespace
