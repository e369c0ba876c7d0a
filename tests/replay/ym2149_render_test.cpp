// YM2149 output at an audio rate: frequencies, levels and the averaging over each sample.
#include <gtest/gtest.h>

#include <cmath>

#include "ym2149_test_util.h"

namespace {

std::vector<float> Render(Ym2149& ym, size_t count) {
  std::vector<float> samples(count);
  YmRender(ym, samples.data(), samples.size());
  return samples;
}

// Frequency from the number of mean crossings over the rendered samples.
double MeasuredFrequency(const std::vector<float>& samples, double rate) {
  double mean = 0;
  for (float s : samples) mean += s;
  mean /= static_cast<double>(samples.size());
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i)
    crossings += (samples[i - 1] < mean) != (samples[i] < mean);
  return crossings / 2.0 / (static_cast<double>(samples.size()) / rate);
}

TEST(Ym2149Render, ToneFrequencyIsClockOverSixteenPeriods) {
  const struct {
    uint32_t clock;
    uint32_t rate;
    uint16_t period;
  } cases[] = {
      {2000000, 44100, 250},           // 500 Hz
      {2000000, 44100, 1000},          // 125 Hz
      {2000000, 48000, 71},            // 1760.6 Hz
      {kYmClockAtariSt, 44100, 284},   // 441.3 Hz, the ST's A
      {kYmClockAtariSt, 22050, 3000},  // 41.8 Hz
  };
  for (const auto& c : cases) {
    Ym2149 ym = MakeChip(c.clock, c.rate);
    YmWrite(ym, 0, c.period & 0xFF);
    YmWrite(ym, 1, c.period >> 8);
    YmWrite(ym, 7, 0b111110);
    YmWrite(ym, 8, 15);
    const double expected = c.clock / (16.0 * c.period);
    const double measured = MeasuredFrequency(Render(ym, c.rate * 2), c.rate);
    EXPECT_NEAR(measured, expected, expected * 0.005 + 0.5) << "period " << c.period;
  }
}

TEST(Ym2149Render, DacLevelsOfTheThreeChannelsAreAveraged) {
  Ym2149 ym = MakeChip();
  YmWrite(ym, 7, 0x3F);  // all three channels as DACs
  YmWrite(ym, 8, 15);
  YmWrite(ym, 9, 7);
  YmWrite(ym, 10, 0);
  const float expected = (1.0f + YmDac(15) + YmDac(1)) / 3.0f;
  for (float s : Render(ym, 500)) ASSERT_NEAR(s, expected, 1e-5);
  EXPECT_FLOAT_EQ(YmDac(31), 1.0f);
  EXPECT_FLOAT_EQ(YmDac(0), 0.0f);
  EXPECT_FLOAT_EQ(YmDac(32), 0.0f);
}

TEST(Ym2149Render, ToneAboveNyquistAveragesInsteadOfAliasing) {
  // Period 1 is a 125 kHz square: each 44.1 kHz sample spans about 5.7 ticks, so the
  // mean of the ticks it covers stays near half the level. Point sampling would give
  // only full level or silence.
  Ym2149 ym = MakeChip(2000000, 44100);
  YmWrite(ym, 0, 1);
  YmWrite(ym, 7, 0b111110);
  YmWrite(ym, 8, 15);
  const float full = 1.0f / 3.0f;
  for (float s : Render(ym, 4410)) {
    ASSERT_GT(s, full * 0.44f);
    ASSERT_LT(s, full * 0.56f);
  }
}

TEST(Ym2149Render, RenderedTimeMatchesTheClock) {
  // One second at 44.1 kHz runs 250000 ticks of a 2 MHz chip: an envelope of period
  // 15625 ticks per step (a 32-step ramp every 2 s) is halfway up after one second.
  Ym2149 ym = MakeChip(2000000, 44100);
  YmWrite(ym, 7, 0x3F);
  YmWrite(ym, 8, 0x10);
  YmWrite(ym, 11, 15625 & 0xFF);
  YmWrite(ym, 12, 15625 >> 8);
  YmWrite(ym, 13, 13);
  Render(ym, 44100 - 1);
  EXPECT_EQ(YmChannelOutput(ym, 0), 15);
  Render(ym, 2);
  EXPECT_EQ(YmChannelOutput(ym, 0), 16);
}

}  // namespace
