// The YM2149 envelope: 32 steps per ramp, the 16 shape codes, period and restart.
#include <gtest/gtest.h>

#include <string>

#include "ym2149_test_util.h"

namespace sndh {

namespace {

// A chip whose channel A plays the envelope as a DAC (tone and noise off).
Ym2149 EnvelopeChip(uint16_t period, uint8_t shape) {
  Ym2149 ym = MakeChip();
  YmWrite(ym, 7, 0x3F);
  YmWrite(ym, 8, 0x10);
  YmWrite(ym, 11, period & 0xFF);
  YmWrite(ym, 12, period >> 8);
  YmWrite(ym, 13, shape);
  return ym;
}

// 32 levels per character: '\' 31 down to 0, '/' 0 up to 31, '_' held at 0, '^' held at 31.
std::vector<int> Ramps(const std::string& pattern) {
  std::vector<int> levels;
  for (char c : pattern)
    for (int i = 0; i < 32; ++i)
      levels.push_back(c == '\\' ? 31 - i : c == '/' ? i : c == '^' ? 31 : 0);
  return levels;
}

TEST(Ym2149Envelope, FirstSixtyFourStepsOfEveryShape) {
  const char* shapes[16] = {"\\_",  "\\_", "\\_", "\\_", "/_", "/_", "/_",  "/_",
                            "\\\\", "\\_", "\\/", "\\^", "//", "/^", "/\\", "/_"};
  for (int shape = 0; shape < 16; ++shape) {
    Ym2149 ym = EnvelopeChip(1, static_cast<uint8_t>(shape));
    EXPECT_EQ(RecordTicks(ym, 0, 64), Ramps(shapes[shape])) << "shape " << shape;
  }
}

TEST(Ym2149Envelope, AlternatingShapesRepeatEverySixtyFourSteps) {
  for (uint8_t shape : {8, 10, 12, 14}) {
    Ym2149 ym = EnvelopeChip(1, shape);
    const auto levels = RecordTicks(ym, 0, 256);
    for (int i = 0; i < 192; ++i) ASSERT_EQ(levels[i], levels[i + 64]) << int(shape) << " " << i;
  }
}

TEST(Ym2149Envelope, EachStepLastsThePeriodInTicks) {
  for (uint16_t period : {0, 1, 3, 1000}) {
    const int ticks_per_step = period ? period : 1;
    Ym2149 ym = EnvelopeChip(period, 12);  // rising sawtooth
    const auto levels = RecordTicks(ym, 0, 40 * ticks_per_step);
    for (int i = 0; i < 40 * ticks_per_step; ++i)
      ASSERT_EQ(levels[i], (i / ticks_per_step) % 32) << "period " << period << " tick " << i;
  }
}

TEST(Ym2149Envelope, WritingTheShapeRestartsIt) {
  // Even the same value: the sync-buzzer effects depend on it.
  Ym2149 ym = EnvelopeChip(2, 12);
  RecordTicks(ym, 0, 41);
  EXPECT_EQ(YmChannelOutput(ym, 0), 20);
  YmWrite(ym, 13, 12);
  EXPECT_EQ(RecordTicks(ym, 0, 6), (std::vector<int>{0, 0, 1, 1, 2, 2}));
  // A held shape starts again too.
  Ym2149 held = EnvelopeChip(1, 13);
  RecordTicks(held, 0, 100);
  EXPECT_EQ(YmChannelOutput(held, 0), 31);
  YmWrite(held, 13, 13);
  EXPECT_EQ(YmChannelOutput(held, 0), 0);
}

}  // namespace

}  // namespace sndh
