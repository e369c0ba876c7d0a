#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ice.h"
#include "sndh_player.h"
#include "test_tune.h"

namespace sndh {

namespace {

std::unique_ptr<SndhPlayer> Start(const std::vector<uint8_t>& data, int subtune,
                                  SndhStatus expect = SndhStatus::Playing) {
  auto player = std::make_unique<SndhPlayer>();
  EXPECT_EQ(SndhStart(*player, data.data(), data.size(), subtune), expect);
  return player;
}

std::vector<float> Render(SndhPlayer& player, double seconds) {
  std::vector<float> out(size_t(seconds * kYmDefaultSampleRate));
  SndhRender(player, out.data(), out.size());
  return out;
}

// Rising zero crossings per second over the second half of the signal (after the DC
// filter has settled).
double Frequency(const std::vector<float>& s) {
  size_t from = s.size() / 2, crossings = 0;
  for (size_t i = from + 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  return crossings * double(kYmDefaultSampleRate) / double(s.size() - from);
}

uint32_t Ram32(const SndhPlayer& p, uint32_t address) { return StPeek32(p.st, address); }
uint16_t Ram16(const SndhPlayer& p, uint32_t address) { return StPeek16(p.st, address); }

TEST(SndhPlayer, ToneIsHeardAtThePeriodTheSubtuneSets) {
  // Period 142 x subtune at the ST's YM clock of 8010613 / 4 Hz: f = clock / (16 x period).
  const auto tune = LoadTune("tone");
  for (int subtune : {1, 2, 3}) {
    SCOPED_TRACE(subtune);
    auto p = Start(tune, subtune);
    auto s = Render(*p, 1.0);
    double expected = 8010613.0 / 4 / (16.0 * 142 * subtune);
    EXPECT_NEAR(Frequency(s), expected, expected * 0.01);
    EXPECT_EQ(Ram16(*p, 0x1004), subtune);  // INIT saw the subtune in d0
    EXPECT_EQ(SndhChannelLevel(*p, 0), 15);
    EXPECT_EQ(SndhChannelLevel(*p, 1), 0);
  }
}

// The frequency from the first and last rising zero crossings (interpolated) over the
// second half of the signal: precise to a few parts per million over a second.
double PreciseFrequency(const std::vector<float>& s) {
  double first = -1, last = -1;
  int cycles = -1;
  for (size_t i = s.size() / 2 + 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      last = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
      if (first < 0) first = last;
      ++cycles;
    }
  }
  return cycles > 0 ? cycles * double(kYmDefaultSampleRate) / (last - first) : 0;
}

TEST(SndhPlayer, EachMachineRunsAtItsOwnClocks) {
  // The chip's pitch follows the machine's YM clock (the ST's is 0.13 %, 2.3 cents,
  // above the STE's); PLAY and the MFP timers keep their rates in real time on both.
  // One player plays every row, so a player that kept the last tune's machine fails.
  const struct {
    SndhMachine machine;
    const char* tune;
    double ym_hz;
  } cases[] = {
      {SndhMachine::St, "tone", 2005312},      {SndhMachine::Ste, "tone", 2002653},
      {SndhMachine::FromTags, "tone", 2002653},  // no FLAG tag: an STE
      {SndhMachine::St, "tone", 2005312},      {SndhMachine::FromTags, "tone", 2002653},
  };
  auto p = std::make_unique<SndhPlayer>();
  auto timers = std::make_unique<SndhPlayer>();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "machine " << int(c.machine) << ", " << c.tune);
    p->machine = c.machine;
    const auto tone = LoadTune(c.tune);
    ASSERT_EQ(SndhStart(*p, tone.data(), tone.size(), 1), SndhStatus::Playing);
    const StModel model = c.ym_hz == 2005312 ? StModel::kStPal : StModel::kSte;
    EXPECT_EQ(p->st.model, model);
    EXPECT_EQ(p->st.cpu_hz, StClocksOf(model).cpu_hz);
    const double expected = c.ym_hz / (16.0 * 142);
    const double cents = 1200.0 * std::log2(PreciseFrequency(Render(*p, 2.0)) / expected);
    EXPECT_NEAR(cents, 0.0, 0.5);
    EXPECT_NEAR(double(Ram32(*p, 0x1000)), 400.0, 2.0);  // PLAY at 200 Hz

    timers->machine = c.machine;
    const auto tune = LoadTune("timers");
    ASSERT_EQ(SndhStart(*timers, tune.data(), tune.size(), 1), SndhStatus::Playing);
    Render(*timers, 1.0);
    EXPECT_NEAR(double(Ram32(*timers, 0x1008)), 800.0, 2.0);
  }
}

TEST(SndhPlayer, AnStTuneByItsTagsRunsOnTheSt) {
  // vbl50's FLAG tag names the YM2149 alone: an ST, with the ST's clocks.
  auto p = std::make_unique<SndhPlayer>();
  p->st.model = StModel::kSte;  // as a player that last played an STE tune
  const auto tune = LoadTune("vbl50");
  ASSERT_EQ(SndhStart(*p, tune.data(), tune.size(), 1), SndhStatus::Playing);
  EXPECT_EQ(p->st.model, StModel::kStPal);
  EXPECT_EQ(p->st.ym.clock_hz, 2005312u);
}

TEST(SndhPlayer, OutOfRangeSubtunePlaysTheDefault) {
  const auto tune = LoadTune("tone");
  for (int subtune : {0, 4, -1}) {
    auto p = Start(tune, subtune);
    EXPECT_EQ(p->subtune, 1) << subtune;
  }
}

TEST(SndhPlayer, PlayIsCalledAtTheTunesRate) {
  struct Case {
    const char* tune;
    double calls_per_second;
  };
  for (Case c : {Case{"tone", 200.0}, Case{"rate", 50.0}}) {
    SCOPED_TRACE(c.tune);
    auto p = Start(LoadTune(c.tune), 1);
    Render(*p, 2.0);
    EXPECT_NEAR(double(Ram32(*p, 0x1000)), 2 * c.calls_per_second, 2.0);
  }
}

TEST(SndhPlayer, MfpTimerInterruptsReachTheTunesHandler) {
  // 2457600 / (64 x 48) = 800 interrupts per second, however the timer was set up.
  const auto tune = LoadTune("timers");
  for (int subtune : {1, 2, 3}) {
    SCOPED_TRACE(subtune);
    auto p = Start(tune, subtune);
    Render(*p, 1.0);
    EXPECT_EQ(p->status, SndhStatus::Playing);
    EXPECT_NEAR(double(Ram32(*p, 0x1008)), 800.0, 2.0);
  }
}

TEST(SndhPlayer, BrokenTunesAreStoppedAndFallSilent) {
  struct Case {
    int subtune;
    SndhStatus status;
    double seconds;  // enough for the limit to strike
  };
  const auto tune = LoadTune("faults");
  for (Case c : {Case{1, SndhStatus::InitHung, kSndhInitLimitSeconds + 0.5},
                 Case{2, SndhStatus::PlayHung, kSndhPlayLimitSeconds + 0.5},
                 Case{3, SndhStatus::Crashed, 0.1}}) {
    SCOPED_TRACE(c.subtune);
    auto p = Start(tune, c.subtune);
    Render(*p, c.seconds);
    EXPECT_EQ(p->status, c.status);
    auto after = Render(*p, 0.1);
    for (float v : after) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(SndhChannelLevel(*p, 0), 0);
  }
}

TEST(SndhPlayer, TunesThatStallThePlayerAreStoppedWithinTheirLimits) {
  // Each used to keep one render call running for ever (the trap loops spent no
  // emulated time) or to stay "playing" in silence with PLAY never called again.
  struct Case {
    int subtune;
    SndhStatus status;
    double limit;  // seconds of emulated time after which the player must give up
  };
  const auto tune = LoadTune("hostile");
  const double tick = 1.0 / 64;
  for (Case c : {Case{1, SndhStatus::PlayHung, kSndhPlayLimitSeconds + tick},
                 Case{2, SndhStatus::PlayHung, kSndhPlayLimitSeconds + tick},
                 Case{3, SndhStatus::IdleTaken, 0.05},
                 Case{4, SndhStatus::PlayStarved, kSndhStarveLimitSeconds + 3 * tick}}) {
    SCOPED_TRACE(c.subtune);
    auto p = Start(tune, c.subtune);
    Render(*p, c.limit + 0.5);
    EXPECT_EQ(p->status, c.status) << SndhStatusText(p->status);
    // Stopped in time: the machine ran no further than the limit and one slice.
    EXPECT_LE(double(p->st.cpu.cycles), (c.limit + 0.02) * kStCpuHz);
    auto after = Render(*p, 0.1);
    for (float v : after) ASSERT_EQ(v, 0.0f);
    SndhStop(*p);  // returns: EXIT is not run for a tune that failed
    EXPECT_EQ(p->status, SndhStatus::Stopped);
  }
  // PLAY ran once before each stall (subtunes 1, 2) and never for the idle-loop takeover.
  auto p = Start(tune, 3);
  Render(*p, 0.5);
  EXPECT_EQ(Ram32(*p, 0x1000), 0u);
}

TEST(SndhPlayer, StopRequestEndsARenderWithinOneSlice) {
  // The request comes from inside the emulation (a YM write hook, at INIT's first
  // write), the way another thread's request lands in the middle of a render.
  struct Watch {
    SndhPlayer* player;
    int writes = 0;
    uint64_t asked_at = 0;
  };
  auto p = Start(LoadTune("tone"), 1);
  Watch watch{p.get()};
  p->st.ym_write_user = &watch;
  p->st.ym_write_hook = [](void* user, uint64_t cycle, int, uint8_t) {
    auto& w = *static_cast<Watch*>(user);
    if (++w.writes == 1) {
      w.asked_at = cycle;
      SndhRequestStop(*w.player);
    }
  };
  std::vector<float> out(size_t(10.0 * kYmDefaultSampleRate), 1.0f);
  SndhRender(*p, out.data(), out.size());
  ASSERT_GT(watch.asked_at, 0u);
  EXPECT_LE(double(p->st.cpu.cycles - watch.asked_at), kStCpuHz / 100 + 1000);
  EXPECT_EQ(out.back(), 0.0f);  // the rest is silence
  // The machine was left as it was: EXIT still runs.
  SndhStop(*p);
  EXPECT_EQ(Ram16(*p, 0x1008), 1);
  EXPECT_EQ(p->status, SndhStatus::Stopped);
}

TEST(SndhPlayer, IcePackedTunePlaysLikeTheUnpackedOne) {
  const auto tune = LoadTune("tone");
  std::vector<uint8_t> packed;
  ASSERT_EQ(IcePack(tune.data(), tune.size(), &packed), IceStatus::Ok);
  auto plain = Start(tune, 2);
  auto iced = Start(packed, 2);
  EXPECT_EQ(iced->info.title, "Tone");
  EXPECT_EQ(Render(*iced, 0.5), Render(*plain, 0.5));
}

TEST(SndhPlayer, BadInputIsRefused) {
  auto tune = LoadTune("tone");
  std::vector<uint8_t> not_sndh = tune;
  not_sndh[12] = 'X';
  std::vector<uint8_t> packed;
  ASSERT_EQ(IcePack(tune.data(), tune.size(), &packed), IceStatus::Ok);
  std::vector<uint8_t> truncated(packed.begin(), packed.begin() + packed.size() / 2);
  Start(not_sndh, 1, SndhStatus::NotSndh);
  Start(truncated, 1, SndhStatus::BadPacking);
  Start({}, 1, SndhStatus::NotSndh);
  Start(std::vector<uint8_t>(3 << 20, 0), 1, SndhStatus::NotSndh);
  auto p = Start(not_sndh, 1, SndhStatus::NotSndh);
  auto s = Render(*p, 0.05);
  for (float v : s) ASSERT_EQ(v, 0.0f);
}

TEST(SndhPlayer, StopRunsExitAndSilences) {
  auto p = Start(LoadTune("tone"), 1);
  Render(*p, 0.2);
  SndhStop(*p);
  EXPECT_EQ(Ram16(*p, 0x1008), 1);  // EXIT ran
  EXPECT_EQ(p->status, SndhStatus::Stopped);
  EXPECT_EQ(YmRead(p->st.ym, 8), 0);
  auto s = Render(*p, 0.05);
  for (float v : s) ASSERT_EQ(v, 0.0f);
}

TEST(StMachine, YmPortDecodesSelectDataMirrorsAndShadows) {
  auto p = Start(LoadTune("ports"), 1);
  Render(*p, 0.05);
  const Ym2149& ym = p->st.ym;
  EXPECT_EQ(YmRead(ym, 8), 10);    // long write: select and data at once
  EXPECT_EQ(YmRead(ym, 9), 7);     // MOVEP.W
  EXPECT_EQ(YmRead(ym, 10), 5);    // mirror at $FF88F0/F2
  EXPECT_EQ(YmRead(ym, 2), 0x33);  // byte writes to the odd shadows
  EXPECT_EQ(YmRead(ym, 3), 0x0F);
  EXPECT_EQ(StPeek8(p->st, 0x1010), 0xFF);  // deselected read
  EXPECT_EQ(StPeek8(p->st, 0x1011), 10);
  EXPECT_EQ(StPeek8(p->st, 0x1012), 0xFF);  // $FF8802 does not read the chip
  EXPECT_EQ(StPeek8(p->st, 0x1013), 0x33);
  for (int reg = 0; reg < 16; ++reg) EXPECT_NE(YmRead(ym, reg), 0x77) << reg;  // lost write
}

// The hook sees every register write as written (before the chip masks it), in
// order, at the cycle it happens, and not the one a deselected port loses.
TEST(StMachine, YmWriteHookReportsEachWriteWithItsCycle) {
  struct Write {
    uint64_t cycle;
    int reg;
    uint8_t value;
  };
  std::vector<Write> writes;
  auto p = Start(LoadTune("ports"), 1);
  p->st.ym_write_user = &writes;
  p->st.ym_write_hook = [](void* user, uint64_t cycle, int reg, uint8_t value) {
    static_cast<std::vector<Write>*>(user)->push_back({cycle, reg, value});
  };
  Render(*p, 0.05);
  const std::pair<int, int> expected[] = {{8, 10}, {9, 7}, {10, 5}, {2, 0x33}, {3, 0xFF}};
  ASSERT_EQ(writes.size(), std::size(expected));
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].reg, expected[i].first) << i;
    EXPECT_EQ(writes[i].value, expected[i].second) << i;
    if (i > 0) {
      EXPECT_GT(writes[i].cycle, writes[i - 1].cycle) << i;
    }
  }
  EXPECT_LT(writes.back().cycle, p->st.cpu.cycles);
}

// A register write takes effect at the chip tick of its CPU cycle, not at the start of
// the output sample it falls in: started at cycles a fifth of a sample apart, a jump to
// level 15 moves through the chip's output by the same fraction of a sample.
TEST(StMachine, YmWriteLandsAtItsOwnTickWithinTheSample) {
  for (uint64_t start : {20000u, 20036u, 20072u, 20108u, 20144u}) {
    SCOPED_TRACE(start);
    auto st = std::make_unique<StMachine>();
    StInit(*st);
    // move.b #8,$ffff8800.w ; move.b #15,$ffff8802.w ; rts
    const uint16_t code[] = {0x11FC, 0x0008, 0x8800, 0x11FC, 0x000F, 0x8802, 0x4E75};
    for (size_t i = 0; i < std::size(code); ++i) StPoke16(*st, 0x2000 + 2 * uint32_t(i), code[i]);
    uint64_t write_cycle = 0;
    st->ym_write_user = &write_cycle;
    st->ym_write_hook = [](void* user, uint64_t cycle, int, uint8_t) {
      *static_cast<uint64_t*>(user) = cycle;
    };
    StRunUntil(*st, start);
    ASSERT_TRUE(StCall(*st, 0x2000, 0));
    StRunUntil(*st, start + 20000);
    ASSERT_GT(write_cycle, start);
    // The chip's own output (before the output stage): 0, then a band-limited jump.
    const float* chip = StPendingData(*st);
    const float half = YmDac(31) / 6;
    double crossing = -1;
    for (size_t i = 1; i < StPendingCount(*st) && crossing < 0; ++i)
      if (chip[i - 1] < half && chip[i] >= half)
        crossing = double(i - 1) + (half - chip[i - 1]) / (chip[i] - chip[i - 1]);
    const double expected = double(write_cycle) * st->sample_rate / st->cpu_hz + kYmSynthLatency;
    // Within one chip tick (0.18 samples) plus the reading's own error.
    EXPECT_NEAR(crossing, expected, 0.25);
  }
}

TEST(StMachine, UnmappedAccessIsHarmless) {
  StMachine st;
  StInit(st);
  // move.l $00A00000,d0 ; move.l d0,$00E00000 ; move.b $00FF8A00,d1 ; rts
  const uint16_t code[] = {0x2039, 0x00A0, 0x0000, 0x23C0, 0x00E0,
                           0x0000, 0x1239, 0x00FF, 0x8A00, 0x4E75};
  for (size_t i = 0; i < std::size(code); ++i) StPoke16(st, 0x2000 + 2 * uint32_t(i), code[i]);
  ASSERT_TRUE(StCall(st, 0x2000, 0));
  StRunUntil(st, 10000);
  EXPECT_EQ(st.call, StCallState::Idle);
  EXPECT_EQ(st.cpu.d[0], 0xFFFFFFFFu);  // open bus
}

}  // namespace

}  // namespace sndh
