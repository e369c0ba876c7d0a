// The STE's DMA sound, microwire and band-limited steps, driven directly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ste_dma.h"
#include "ste_microwire.h"
#include "ste_steps.h"

namespace sndh {

namespace {

constexpr double kCpuHz = 8010613.0;

struct Fetch {
  uint64_t cycle;
  int8_t left, right;
};

void Record(void* user, uint64_t cycle, int8_t left, int8_t right) {
  static_cast<std::vector<Fetch>*>(user)->push_back({cycle, left, right});
}

void SetFrame(SteDma& dma, uint32_t start, uint32_t end) {
  SteDmaWrite(dma, 0x03, uint8_t(start >> 16), 0);
  SteDmaWrite(dma, 0x05, uint8_t(start >> 8), 0);
  SteDmaWrite(dma, 0x07, uint8_t(start), 0);
  SteDmaWrite(dma, 0x0F, uint8_t(end >> 16), 0);
  SteDmaWrite(dma, 0x11, uint8_t(end >> 8), 0);
  SteDmaWrite(dma, 0x13, uint8_t(end), 0);
}

uint32_t Counter(const SteDma& dma) {
  return uint32_t(SteDmaRead(dma, 0x09)) << 16 | SteDmaRead(dma, 0x0B) << 8 | SteDmaRead(dma, 0x0D);
}

// One frame played once: samples at the mode's rate, mono bytes or stereo pairs, the
// counter stepping through the frame, then the end of the frame stops the sound.
TEST(SteDma, PlaysOneFrameAtEachRateAndStops) {
  std::vector<uint8_t> ram(0x200);
  for (size_t i = 0; i < ram.size(); ++i) ram[i] = uint8_t(i);
  for (int mode : {0x80, 0x81, 0x82, 0x83, 0x00, 0x01, 0x02, 0x03}) {
    SCOPED_TRACE(mode);
    const bool mono = mode & 0x80;
    const double period = kCpuHz / kSteDmaRateHz[mode & 3];
    SteDma dma;
    SteDmaReset(dma, kCpuHz);
    SetFrame(dma, 0x100, 0x120);
    SteDmaWrite(dma, 0x21, uint8_t(mode), 0);
    SteDmaWrite(dma, 0x01, 1, 1000);
    std::vector<Fetch> fetched;
    EXPECT_EQ(SteDmaAdvance(dma, ram.data(), ram.size(), 1000 + 3.5 * period, Record, &fetched), 0);
    EXPECT_EQ(fetched.size(), 4u);
    EXPECT_EQ(Counter(dma), 0x100u + (mono ? 4 : 8));
    EXPECT_EQ(SteDmaAdvance(dma, ram.data(), ram.size(), 1e9, Record, &fetched), 1);
    const size_t samples = mono ? 32 : 16;
    ASSERT_EQ(fetched.size(), samples + 1) << "then silence";
    for (size_t i = 0; i < samples; ++i) {
      EXPECT_NEAR(double(fetched[i].cycle), 1000 + double(i) * period, 1.0);
      int8_t first = int8_t(0x100 + (mono ? i : 2 * i));
      EXPECT_EQ(fetched[i].left, first);
      EXPECT_EQ(fetched[i].right, mono ? first : int8_t(first + 1));
    }
    EXPECT_EQ(fetched.back().left, 0);
    EXPECT_FALSE(SteDmaPlaying(dma));
    EXPECT_EQ(SteDmaRead(dma, 0x01), 0);
  }
}

// In loop mode each frame end starts the frame the registers hold then, so a driver
// chains buffers by writing the next frame during play.
TEST(SteDma, LoopTakesTheNextFrameFromTheRegisters) {
  std::vector<uint8_t> ram(0x400, 0);
  SteDma dma;
  SteDmaReset(dma, kCpuHz);
  SetFrame(dma, 0x100, 0x110);
  SteDmaWrite(dma, 0x21, 0x83, 0);
  SteDmaWrite(dma, 0x01, 3, 0);
  const double period = kCpuHz / kSteDmaRateHz[3];
  EXPECT_EQ(SteDmaAdvance(dma, ram.data(), ram.size(), 10 * period, nullptr, nullptr), 0);
  SetFrame(dma, 0x200, 0x204);  // the next frame
  EXPECT_EQ(Counter(dma), 0x10Bu) << "the frame playing is unchanged";
  EXPECT_EQ(SteDmaAdvance(dma, ram.data(), ram.size(), 15.5 * period, nullptr, nullptr), 1);
  EXPECT_EQ(Counter(dma), 0x200u);
  EXPECT_EQ(SteDmaAdvance(dma, ram.data(), ram.size(), 23.5 * period, nullptr, nullptr), 2);
  EXPECT_TRUE(SteDmaPlaying(dma));
  // An empty frame still takes a sample per period instead of spinning: the frame at
  // $200 ends once more (samples 24-27), then each of samples 28-33 ends one.
  SetFrame(dma, 0x300, 0x300);
  EXPECT_EQ(SteDmaAdvance(dma, ram.data(), ram.size(), 33.5 * period, nullptr, nullptr), 7);
}

// Each LMC1992 command, sent under the usual mask $07FF or spread under a wider one.
TEST(SteMicrowire, EachCommandSetsItsControl) {
  struct Case {
    uint16_t mask, data;
    int SteLmc::*field;
    int value;
  };
  const Case cases[] = {
      {0x07FF, 0x04C0 | 30, &SteLmc::master, 30},
      {0x07FF, 0x04C0 | 63, &SteLmc::master, 40},
      {0x07FF, 0x0540 | 10, &SteLmc::left, 10},
      {0x07FF, 0x0500 | 5, &SteLmc::right, 5},
      {0x07FF, 0x0440 | 12, &SteLmc::bass, 12},
      {0x07FF, 0x0480 | 0, &SteLmc::treble, 0},
      {0x07FF, 0x0400 | 2, &SteLmc::mix, 2},
      {0x07FF, 0x0400 | 0, &SteLmc::mix, 0},
      {0xFFE0, (0x04C0 | 20) << 5, &SteLmc::master, 20},
      {0x07FF, 0x0000 | 0x0C0 | 20, &SteLmc::master, 40},  // another device's address
      {0x07FF, 0x0400 | 3, &SteLmc::mix, 1},               // reserved mix value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    SteMicrowire mw;
    SteMicrowireReset(mw, kCpuHz);
    SteMicrowireWrite(mw, true, c.mask, 0);
    SteMicrowireWrite(mw, false, c.data, 0);
    EXPECT_EQ(mw.lmc.*c.field, c.value);
  }
}

// While a transfer runs (one bit a microsecond) both registers read back rotated by the
// bits already sent; after 16 they read as written.
TEST(SteMicrowire, RegistersRotateDuringTheTransfer) {
  SteMicrowire mw;
  SteMicrowireReset(mw, kCpuHz);
  SteMicrowireWrite(mw, true, 0x07FF, 0);
  SteMicrowireWrite(mw, false, 0x04C8, 1000);
  const double us = kCpuHz / 1e6;
  EXPECT_EQ(SteMicrowireRead(mw, true, 1000), 0x07FF);
  EXPECT_EQ(SteMicrowireRead(mw, true, 1000 + 1.5 * us), 0x0FFE);
  EXPECT_EQ(SteMicrowireRead(mw, false, 1000 + 4 * us), 0x4C80);
  EXPECT_EQ(SteMicrowireRead(mw, true, 1000 + 16 * us), 0x07FF);
  EXPECT_EQ(SteMicrowireRead(mw, false, 1000 + 100 * us), 0x04C8);
}

// A step renders as a band-limited edge centred kSteStepDelay frames later: level before
// it, half way at its exact (fractional) time, the full change after, with no drift.
TEST(SteSteps, StepLandsBandLimitedAtItsTime) {
  const uint32_t rate = 48000;
  for (double at : {1000.0, 1000.25, 1000.5, 1000.75}) {
    SCOPED_TRACE(at);
    SteSteps s;
    SteStepsInit(s, kCpuHz, rate);
    SteStepsSet(s, uint64_t(std::llround(at * kCpuHz / rate)), 0.5f, -0.25f);
    std::vector<float> out;
    SteStepsFinish(s, uint64_t(3000.5 * kCpuHz / rate), out);
    ASSERT_EQ(out.size(), 2 * 3000u);
    const double centre = at + kSteStepDelay;
    EXPECT_EQ(out[2 * size_t(centre - kSteStepDelay - 1)], 0.0f);
    // Linear between the frames either side of the centre: about half the step there.
    size_t below = size_t(std::floor(centre));
    double f = centre - double(below);
    double mid = out[2 * below] * (1 - f) + out[2 * (below + 1)] * f;
    EXPECT_NEAR(mid, 0.25, 0.06);
    EXPECT_NEAR(out[2 * size_t(centre + kSteStepDelay + 1)], 0.5, 1e-6);
    EXPECT_NEAR(out[out.size() - 2], 0.5, 1e-6);
    EXPECT_NEAR(out[out.size() - 1], -0.25, 1e-6);
  }
}

}  // namespace

}  // namespace sndh
