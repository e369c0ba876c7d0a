// YM2149 output at an audio rate: frequencies, levels, the band-limited jumps and their
// timing, and the event-driven run agreeing with tick-by-tick stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ym2149_test_util.h"

namespace sndh {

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
  Render(ym, kYmSynthTaps);  // the jump from silence settles
  for (float s : Render(ym, 500)) ASSERT_NEAR(s, expected, 1e-5);
  EXPECT_FLOAT_EQ(YmDac(31), 1.0f);
  EXPECT_FLOAT_EQ(YmDac(0), 0.0f);
  EXPECT_FLOAT_EQ(YmDac(32), 0.0f);
}

TEST(Ym2149Render, ToneAboveNyquistLeavesOnlyItsMean) {
  // Period 1 is a 125 kHz square, far above any output rate's Nyquist frequency: all
  // that may pass is its mean, half the level. Point sampling would give only full
  // level or silence, a box average a ripple of several per cent.
  for (uint32_t rate : {8000u, 44100u, 192000u}) {
    Ym2149 ym = MakeChip(2000000, rate);
    YmWrite(ym, 0, 1);
    YmWrite(ym, 7, 0b111110);
    YmWrite(ym, 8, 15);
    const float half = 0.5f / 3.0f;
    Render(ym, kYmSynthTaps);
    for (float s : Render(ym, 4000)) ASSERT_NEAR(s, half, half * 1e-3) << rate;
  }
}

// The time (in samples, fraction included) at which the output first crosses `level`,
// by linear interpolation between the samples either side.
double Crossing(const std::vector<float>& s, float level) {
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < level && s[i] >= level) return (i - 1) + (level - s[i - 1]) / (s[i] - s[i - 1]);
  return -1;
}

TEST(Ym2149Render, WriteTakesEffectAtItsOwnTickWithinTheSample) {
  // A jump from silence to a DAC level crosses half way kYmSynthLatency samples after
  // its time. Ticks of a 2 MHz chip last 0.1764 samples at 44.1 kHz, so each tick of
  // the write moves the crossing by that (read by linear interpolation between
  // samples, which is good to a few hundredths of a sample on a band-limited edge).
  const double samples_per_tick = 44100.0 / 250000.0;
  for (uint64_t tick : {1000u, 1001u, 1002u, 1003u, 1004u, 1005u}) {
    Ym2149 ym = MakeChip(2000000, 44100);
    YmWrite(ym, 7, 0x3F);
    Render(ym, 100);  // up to tick 566
    YmRunToTick(ym, tick);
    YmWrite(ym, 8, 15);
    const auto s = Render(ym, 200);
    const double expected = tick * samples_per_tick - 100 + kYmSynthLatency;
    EXPECT_NEAR(Crossing(s, 0.5f / 3.0f), expected, 0.05) << "tick " << tick;
  }
}

// The first part of the generator state in which two chips differ ("" if none), as
// far as it can still reach the output: a held envelope's counter is restarted before
// it is read again.
std::string StateDifference(const Ym2149& a, const Ym2149& b) {
  for (int c = 0; c < 3; ++c) {
    if (a.tone_out[c] != b.tone_out[c]) return "tone_out " + std::to_string(c);
    if (a.tone_count[c] != b.tone_count[c]) return "tone_count " + std::to_string(c);
  }
  if (a.noise_count != b.noise_count) return "noise_count";
  if (a.noise_prescale != b.noise_prescale) return "noise_prescale";
  if (a.lfsr != b.lfsr) return "lfsr";
  if (a.env_step != b.env_step || a.env_level != b.env_level) return "envelope step";
  if (a.env_rising != b.env_rising || a.env_holding != b.env_holding) return "envelope mode";
  if (!a.env_holding && a.env_count != b.env_count) return "env_count";
  return "";
}

TEST(Ym2149Render, EventDrivenRunMatchesTickByTickStepping) {
  // All generators busy, with period, mixer, level and shape writes at odd ticks: the
  // run that skips from audible change to audible change must leave the chip where
  // stepping every tick does. From tick 3000 every gate is shut and the periods are 0
  // and 1 (a state change on every tick, none of it heard); then the gates, the levels
  // and the envelope come back one by one, so whatever was carried along unheard is
  // heard again. Channel B muted must change nothing either.
  const struct {
    uint64_t tick;
    int reg;
    uint8_t value;
  } writes[] = {{0, 0, 7},       {0, 2, 0x31},     {0, 3, 1},       {0, 4, 3},       {0, 6, 5},
                {0, 7, 0x30},    {0, 8, 15},       {0, 9, 0x10},    {0, 10, 9},      {0, 11, 3},
                {0, 13, 10},     {37, 0, 2},       {101, 7, 0x06},  {250, 13, 9},    {251, 12, 1},
                {999, 4, 0},     {1500, 10, 0x10}, {1503, 13, 14},  {2222, 6, 0},    {2500, 7, 0},
                {3000, 7, 0x3F}, {3000, 0, 0},     {3000, 2, 1},    {3000, 3, 0},    {3000, 6, 1},
                {3000, 11, 1},   {3000, 12, 0},    {3000, 13, 8},   {3000, 8, 0},    {3000, 9, 5},
                {3000, 10, 0},   {3733, 7, 0x3E},  {4100, 8, 0x10}, {4301, 7, 0x37}, {4302, 6, 0},
                {4600, 8, 0},    {4600, 13, 11},   {5000, 9, 0x10}, {5000, 7, 0x3D}, {5555, 13, 13},
                {5900, 10, 3},   {5900, 7, 0x1B},  {6400, 11, 40},  {6400, 7, 0x3F}};
  for (uint8_t muted : {0, 2}) {
    Ym2149 stepped = MakeChip(), skipped = MakeChip();
    stepped.muted = skipped.muted = muted;
    // Renders what ends before tick t, as the ST machine does, then runs on to t.
    const auto catch_up = [&skipped](uint64_t t) {
      const uint64_t due = t * 8 * skipped.sample_rate / skipped.clock_hz;
      Render(skipped, due - skipped.synth.next_sample);
      YmRunToTick(skipped, t);
    };
    size_t next = 0;
    for (uint64_t t = 0; t < 7000; ++t) {
      while (next < std::size(writes) && writes[next].tick == t) {
        YmWrite(stepped, writes[next].reg, writes[next].value);
        catch_up(t);
        YmWrite(skipped, writes[next].reg, writes[next].value);
        ++next;
      }
      // Long unchecked stretches while nothing is heard: the chip skips them in one go.
      if ((t % 7 == 3 && (t < 3000 || t >= 4100)) || t % 500 == 499) {
        catch_up(t);
        ASSERT_EQ(skipped.ticks, t);
        ASSERT_EQ(StateDifference(skipped, stepped), "") << "tick " << t << " muted " << int(muted);
      }
      YmStep(stepped);
    }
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

}  // namespace sndh
