// YM2149 registers, tone and noise generators and the mixer, observed tick by tick.
#include <gtest/gtest.h>

#include "ym2149_test_util.h"

namespace sndh {

namespace {

TEST(Ym2149Registers, ReadBackKeepsOnlyTheBitsOfEachRegister) {
  const uint8_t expected[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
  Ym2149 ym = MakeChip();
  for (int r = 0; r < 16; ++r) YmWrite(ym, r, 0xFF);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(YmRead(ym, r), expected[r]) << "R" << r;
  // Beyond R15 nothing is decoded.
  YmWrite(ym, 16, 0x00);
  YmWrite(ym, -1, 0x00);
  EXPECT_EQ(YmRead(ym, 16), 0xFF);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(YmRead(ym, r), expected[r]) << "R" << r;
}

// Channel A alone, fixed level 15 (DAC index 31), with the given mixer bits.
Ym2149 ChannelA(uint8_t mixer, uint16_t tone_period, uint8_t noise_period) {
  Ym2149 ym = MakeChip();
  YmWrite(ym, 0, tone_period & 0xFF);
  YmWrite(ym, 1, tone_period >> 8);
  YmWrite(ym, 6, noise_period);
  YmWrite(ym, 7, mixer);
  YmWrite(ym, 8, 15);
  return ym;
}

constexpr uint8_t kToneOnly = 0b111110;  // active low: tone A on, everything else off
constexpr uint8_t kNoiseOnly = 0b110111;
constexpr uint8_t kBoth = 0b110110;
constexpr uint8_t kNeither = 0b111111;

TEST(Ym2149Tone, HalfPeriodLastsTpTicks) {
  for (uint16_t period : {1, 2, 5, 4095}) {
    Ym2149 ym = ChannelA(kToneOnly, period, 0);
    const auto ticks = RecordTicks(ym, 0, 4 * period);
    for (int i = 0; i < 4 * period; ++i) {
      const int expected = (i / period) % 2 == 0 ? 0 : 31;  // starts low
      ASSERT_EQ(ticks[i], expected) << "period " << period << " tick " << i;
    }
  }
}

TEST(Ym2149Tone, PeriodZeroSoundsLikePeriodOne) {
  Ym2149 zero = ChannelA(kToneOnly, 0, 0);
  Ym2149 one = ChannelA(kToneOnly, 1, 0);
  EXPECT_EQ(RecordTicks(zero, 0, 64), RecordTicks(one, 0, 64));
}

TEST(Ym2149Tone, ShorterPeriodMidCycleEndsTheHalfWaveAtOnce) {
  // The counter counts up and compares with >=: after 50 ticks of period 100, period 10
  // toggles on the next tick instead of counting on to 4096.
  Ym2149 ym = ChannelA(kToneOnly, 100, 0);
  RecordTicks(ym, 0, 50);
  EXPECT_EQ(YmChannelOutput(ym, 0), 0);
  YmWrite(ym, 0, 10);
  YmStep(ym);
  EXPECT_EQ(YmChannelOutput(ym, 0), 31);
}

// Noise output, one value per LFSR step, with noise period 1 (a step every 2 ticks).
std::vector<int> NoiseBits(int steps) {
  Ym2149 ym = ChannelA(kNoiseOnly, 0, 1);
  std::vector<int> bits;
  const auto ticks = RecordTicks(ym, 0, 2 * steps);
  for (int i = 0; i < steps; ++i) bits.push_back(ticks[2 * i] ? 1 : 0);
  return bits;
}

TEST(Ym2149Noise, SequenceFromSeedOne) {
  // Seed 1 gives output 1; the feedback (bit 0 xor bit 3) enters at bit 16 and takes 16
  // more steps to reach bit 0, then it meets the feedback of the first step again.
  const auto bits = NoiseBits(20);
  const std::vector<int> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(bits, expected);
}

TEST(Ym2149Noise, MaximalLengthSequence) {
  // A 17-bit maximal-length LFSR repeats after 2^17 - 1 steps (a prime, so no shorter
  // period but 1 exists) and is 1 on exactly 2^16 of them.
  constexpr int kPeriod = 131071;
  const auto bits = NoiseBits(kPeriod + 1000);
  int ones = 0;
  for (int i = 0; i < kPeriod; ++i) ones += bits[i];
  EXPECT_EQ(ones, 65536);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(bits[i], bits[i + kPeriod]) << i;
}

TEST(Ym2149Noise, PeriodSetsTheStepRate) {
  // Noise period NP: the LFSR steps every 2 * NP ticks; 0 behaves as 1.
  for (uint8_t period : {0, 1, 3, 31}) {
    const int ticks_per_step = 2 * (period ? period : 1);
    Ym2149 ym = ChannelA(kNoiseOnly, 0, period);
    const auto ticks = RecordTicks(ym, 0, 40 * ticks_per_step);
    int changes = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
      if (ticks[i] != ticks[i - 1]) {
        ++changes;
        EXPECT_EQ(i % ticks_per_step, 0u) << "period " << int(period) << " tick " << i;
      }
    }
    EXPECT_GT(changes, 0) << "period " << int(period);
  }
}

TEST(Ym2149Mixer, ToneAndNoiseAreAndedAndBothOffIsADac) {
  constexpr int kTicks = 2000;
  Ym2149 tone = ChannelA(kToneOnly, 3, 2);
  Ym2149 noise = ChannelA(kNoiseOnly, 3, 2);
  Ym2149 both = ChannelA(kBoth, 3, 2);
  Ym2149 neither = ChannelA(kNeither, 3, 2);
  const auto t = RecordTicks(tone, 0, kTicks);
  const auto n = RecordTicks(noise, 0, kTicks);
  const auto b = RecordTicks(both, 0, kTicks);
  const auto d = RecordTicks(neither, 0, kTicks);
  int open = 0;
  for (int i = 0; i < kTicks; ++i) {
    ASSERT_EQ(b[i], (t[i] && n[i]) ? 31 : 0) << i;
    ASSERT_EQ(d[i], 31) << i;  // gate always open: the level register drives the output
    open += b[i] != 0;
  }
  EXPECT_GT(open, kTicks / 8);
  EXPECT_LT(open, kTicks / 2);
}

TEST(Ym2149Mixer, FixedLevelsUseTheOddDacSteps) {
  Ym2149 ym = ChannelA(kNeither, 0, 0);
  for (int level = 0; level < 16; ++level) {
    YmWrite(ym, 8, static_cast<uint8_t>(level));
    EXPECT_EQ(YmChannelOutput(ym, 0), 2 * level + 1);
    EXPECT_EQ(YmChannelLevel(ym, 0), level);
  }
}

TEST(Ym2149Mixer, LevelMeterFollowsTheAmplitudeNotTheGate) {
  Ym2149 ym = ChannelA(kToneOnly, 1, 0);
  YmWrite(ym, 9, 9);
  YmWrite(ym, 10, 0x10);  // channel C on the envelope
  YmWrite(ym, 13, 13);    // rise, then hold at the top
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(YmChannelLevel(ym, 0), 15);  // tone low or high: the meter stays up
    EXPECT_EQ(YmChannelLevel(ym, 1), 9);
    YmStep(ym);
  }
  for (int i = 0; i < 40; ++i) YmStep(ym);
  EXPECT_EQ(YmChannelLevel(ym, 2), 15);
  EXPECT_EQ(YmChannelLevel(ym, 3), 0);
  EXPECT_EQ(YmChannelLevel(ym, -1), 0);
}

}  // namespace

}  // namespace sndh
