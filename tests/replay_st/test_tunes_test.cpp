// Our 68000 test tunes for the hardware tunes drive (timer effects, every MFP mode, the
// STE's DMA sound and microwire), rendered and measured: pitch, rate and level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sndh_player.h"
#include "fft.h"
#include "st_display.h"
#include "test_tune.h"

namespace sndh {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kYmDefaultSampleRate;

std::unique_ptr<SndhPlayer> Start(const std::string& tune, int subtune,
                                  SndhMachine machine = SndhMachine::FromTags) {
  auto player = std::make_unique<SndhPlayer>();
  player->machine = machine;
  auto data = LoadTune(tune);
  EXPECT_EQ(SndhStart(*player, data.data(), data.size(), subtune), SndhStatus::Playing) << tune;
  return player;
}

std::vector<float> RenderMono(SndhPlayer& p, double seconds) {
  std::vector<float> out(size_t(seconds * kRate));
  SndhRender(p, out.data(), out.size());
  return out;
}

struct Stereo {
  std::vector<float> left, right;
};

// The machine's YM output on both sides with the STE path mixed in, as a stereo output
// stage takes it (no PLAY calls: these tunes work from INIT and interrupts).
Stereo RenderStereo(SndhPlayer& p, double seconds) {
  StMachine& st = p.st;
  Stereo s;
  const size_t total = size_t(seconds * kRate);
  while (s.left.size() < total) {
    size_t n = std::min<size_t>(441, total - s.left.size());
    StRunUntil(st, StCycleOfSample(st, st.samples_rendered + n));
    size_t take = StPendingCount(st);
    std::vector<float> frames(2 * take);
    for (size_t i = 0; i < take; ++i) frames[2 * i] = frames[2 * i + 1] = StPendingData(st)[i];
    SteSoundMix(st.ste, st.samples_rendered - take, frames.data(), take, 2);
    StTakePending(st, take);
    for (size_t i = 0; i < take; ++i) {
      s.left.push_back(frames[2 * i]);
      s.right.push_back(frames[2 * i + 1]);
    }
  }
  EXPECT_EQ(st.call, StCallState::Idle) << "INIT returned";
  return s;
}

// The last `n` samples under a Hann window.
std::vector<double> Window(const std::vector<float>& s, size_t n) {
  std::vector<double> w(n);
  for (size_t i = 0; i < n; ++i)
    w[i] = s[s.size() - n + i] * 0.5 * (1 - std::cos(2 * kPi * double(i) / double(n)));
  return w;
}

// The amplitude of the sinusoid at `hz` in the last second of `s`.
double AmplitudeAt(const std::vector<float>& s, double hz) {
  const size_t n = size_t(kRate);
  auto w = Window(s, n);
  std::complex<double> sum = 0;
  for (size_t i = 0; i < n; ++i) sum += w[i] * std::polar(1.0, -2 * kPi * hz * double(i) / kRate);
  return 2 * std::abs(sum) / (double(n) / 2);
}

// The strongest frequency between `lo` and `hi` Hz in the last 32768 samples.
double PeakFrequency(const std::vector<float>& s, double lo, double hi) {
  const size_t n = 32768;
  auto w = Window(s, n);
  std::vector<std::complex<double>> x(w.begin(), w.end());
  Fft(x);
  size_t best = 0;
  for (size_t k = size_t(lo * n / kRate); k <= size_t(hi * n / kRate); ++k)
    if (best == 0 || std::abs(x[k]) > std::abs(x[best])) best = k;
  double a = std::log(std::abs(x[best - 1])), b = std::log(std::abs(x[best])),
         c = std::log(std::abs(x[best + 1]));
  double shift = 0.5 * (a - c) / (a - 2 * b + c);
  return (double(best) + shift) * kRate / double(n);
}

double Db(double ratio) { return 20 * std::log10(ratio); }

constexpr double kTimerHz = kMfpClockHz;

// Tunes of the YM and the MFP, through the player: the pitch they make, the rate their
// interrupt handler counts, and the level of the tone.
TEST(TestTunes, TimerEffectsAndMfpModes) {
  const double frames_per_second = kStVblHz;
  const double line_pulse_counts = kStVisibleLines * (320 / (4 * kStCpuHz / kTimerHz));
  struct Case {
    const char* tune;
    int subtune;
    double pitch, lo, hi;  // 0: no pitch to check
    uint32_t counter;
    double per_second;
    double min_amplitude;  // the tone clearly there, well above the band-limiting ripple
  };
  const Case cases[] = {
      {"digidrum", 1, kTimerHz / (4 * 77) / 16, 50, 5000, 0x1008, kTimerHz / (4 * 77), 0.03},
      {"sid", 1, kTimerHz / (50 * 112) / 2, 50, 2000, 0x1008, kTimerHz / (50 * 112), 0.03},
      {"syncbuzz", 1, kTimerHz / (64 * 128), 50, 2000, 0x1008, kTimerHz / (64 * 128), 0.03},
      {"lines", 1, kStCpuHz / (4 * 512), 1000, 8000, 0x1008, 100 * frames_per_second, 0.03},
      {"lines", 2, 0, 0, 0, 0x1008, line_pulse_counts / 49 * frames_per_second, 0},
      {"lines", 2, 0, 0, 0, 0x100C, kStVisibleLines * frames_per_second, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tune) + " " + std::to_string(c.subtune));
    auto p = Start(c.tune, c.subtune);
    auto s = RenderMono(*p, 2.0);
    EXPECT_EQ(p->status, SndhStatus::Playing);
    EXPECT_NEAR(StPeek32(p->st, c.counter) / 2.0, c.per_second, c.per_second * 0.01);
    if (c.pitch > 0) {
      EXPECT_NEAR(PeakFrequency(s, c.lo, c.hi), c.pitch, c.pitch * 0.01);
      EXPECT_GT(AmplitudeAt(s, PeakFrequency(s, c.lo, c.hi)), c.min_amplitude);
    }
    for (float v : s) ASSERT_LT(std::fabs(v), 1.0f);
  }
}

// The DMA loop at each rate, mono and stereo: pitch and level on each side, frame ends
// through timer A's event count, and the frame counter inside the frame.
TEST(TestTunes, SteDmaLoopsAtEveryRate) {
  const double square = 4 / kPi * kSteDmaFullScale / 128;  // fundamental per sample step
  for (int subtune = 1; subtune <= 8; ++subtune) {
    SCOPED_TRACE(subtune);
    const double rate = kSteDmaRateHz[(subtune - 1) & 3];
    const bool stereo = subtune > 4;
    auto p = Start("dma", subtune);
    ASSERT_EQ(p->st.model, StModel::kSte);
    auto s = RenderStereo(*p, 1.5);
    const double left_hz = stereo ? rate / 8 : rate / 16, right_hz = rate / 16;
    EXPECT_NEAR(PeakFrequency(s.left, 100, 10000), left_hz, left_hz * 0.005);
    EXPECT_NEAR(PeakFrequency(s.right, 100, 10000), right_hz, right_hz * 0.005);
    EXPECT_NEAR(AmplitudeAt(s.left, left_hz), 96 * square, 96 * square * 0.03);
    EXPECT_NEAR(AmplitudeAt(s.right, right_hz), (stereo ? 48 : 96) * square,
                (stereo ? 48 : 96) * square * 0.03);
    const double frame_ends = rate / (stereo ? 32 : 64) * 1.5;
    EXPECT_NEAR(double(StPeek32(p->st, 0x1008)), frame_ends, frame_ends * 0.01 + 1);
  }
}

// The frame counter read by PLAY stays inside the frame and moves; GPIP line 7 shows
// the sound-active line.
TEST(TestTunes, SteDmaFrameCounterAndSoundActiveLine) {
  auto p = Start("dma", 1);
  RenderMono(*p, 0.1);  // INIT and the first PLAY calls
  std::vector<uint32_t> seen;
  for (int i = 0; i < 20; ++i) {
    RenderMono(*p, 0.02);  // one PLAY call each
    seen.push_back(StPeek32(p->st, 0x1014));
  }
  for (uint32_t at : seen) {
    EXPECT_GE(at, 0x100000u);
    EXPECT_LT(at, 0x100040u);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 3) << "the counter moves";
  EXPECT_EQ(StPeek8(p->st, 0x1018) & 0x80, 0) << "GPIP 7 low while the sound plays";
  // Stopped, the line is high again (a colour monitor).
  SndhStop(*p);
  EXPECT_EQ(MfpRead(p->st.mfp, kMfpGpip, 0) & 0x80, 0x80);
}

// The player's own (mono) output carries the DMA through its output stage.
TEST(TestTunes, SteDmaReachesThePlayersOutput) {
  auto p = Start("dma", 4);
  auto s = RenderMono(*p, 1.5);
  const double hz = kSteDmaRateHz[3] / 16;
  EXPECT_NEAR(PeakFrequency(s, 100, 10000), hz, hz * 0.005);
  EXPECT_GT(AmplitudeAt(s, hz), 0.3);
  for (float v : s) ASSERT_LE(std::fabs(v), 1.0f);
}

// An ST has no DMA sound: the same tune chosen onto an ST is silent and ends no frame,
// and a YM-only tune sounds the same on both machines.
TEST(TestTunes, TheMachineModelDecidesWhetherTheDmaExists) {
  auto st = Start("dma", 4, SndhMachine::St);
  auto s = RenderStereo(*st, 1.0);
  EXPECT_LT(AmplitudeAt(s.left, kSteDmaRateHz[3] / 16), 1e-6);
  EXPECT_EQ(StPeek32(st->st, 0x1008), 0u);
  EXPECT_EQ(Start("digidrum", 1)->st.model, StModel::kStPal) << "FLAG~ay";
  // The YM2149 runs from each machine's own clock, so even a YM-only tune differs
  // (by 2.3 cents; sndh_player_test measures the pitch).
  auto on_st = Start("tone", 1, SndhMachine::St), on_ste = Start("tone", 1, SndhMachine::Ste);
  EXPECT_NE(RenderMono(*on_st, 0.5), RenderMono(*on_ste, 0.5));
}

// Each LMC1992 command, sent through the microwire, against the tune without one:
// the change in dB of the YM's 62 Hz tone and of the DMA's 6258 Hz square, per side.
// The shelves turn over at 100 Hz (bass) and 10 kHz (treble), where they give half
// their boost: 62 Hz gets more than half of +12 dB, 6258 Hz less.
TEST(TestTunes, MicrowireCommandsSetVolumesToneAndMix) {
  struct Range {
    double lo, hi;
  };
  struct Case {
    int subtune;
    const char* what;
    Range ym_left, ym_right, dma_left, dma_right;
  };
  const Range same{-0.3, 0.3}, minus20{-20.3, -19.7};
  const Case cases[] = {
      {2, "master -20 dB", minus20, minus20, minus20, minus20},
      {3, "left -20 dB", minus20, same, minus20, same},
      {4, "right -20 dB", same, minus20, same, minus20},
      {5, "bass +12 dB", {6, 12.3}, {6, 12.3}, {-1, 1}, {-1, 1}},
      {6, "treble +12 dB", {-1, 1}, {-1, 1}, {0.5, 6}, {0.5, 6}},
      {7, "YM off", {-400, -60}, {-400, -60}, same, same},
      {8, "YM at -12 dB", {-12.3, -11.7}, {-12.3, -11.7}, same, same},
  };
  const double ym_hz = kStCpuHz / 4 / (16 * 2021.0), dma_hz = kSteDmaRateHz[3] / 8;
  auto reference = Start("microwire", 1);
  auto ref = RenderStereo(*reference, 1.5);
  const double ym_ref = AmplitudeAt(ref.left, ym_hz), dma_ref = AmplitudeAt(ref.left, dma_hz);
  ASSERT_GT(ym_ref, 0.01);
  ASSERT_GT(dma_ref, 0.01);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = Start("microwire", c.subtune);
    auto s = RenderStereo(*p, 1.5);
    EXPECT_EQ(p->st.ste.microwire.lmc.commands, 1);
    const std::pair<double, Range> checks[] = {
        {Db(AmplitudeAt(s.left, ym_hz) / ym_ref + 1e-30), c.ym_left},
        {Db(AmplitudeAt(s.right, ym_hz) / ym_ref + 1e-30), c.ym_right},
        {Db(AmplitudeAt(s.left, dma_hz) / dma_ref), c.dma_left},
        {Db(AmplitudeAt(s.right, dma_hz) / dma_ref), c.dma_right}};
    for (const auto& [db, range] : checks) {
      EXPECT_GE(db, range.lo);
      EXPECT_LE(db, range.hi);
    }
  }
}

// The busy tune, which the whole-replay benchmark uses as a measure of real 68000 work,
// keeps PLAY running for about 70 % of each frame: the share of samples rendered while
// the call is still running.
TEST(TestTunes, BusyTuneSpendsMostOfEachFrameInPlay) {
  auto p = Start("busy", 1);
  size_t running = 0;
  const size_t total = size_t(2 * kRate);
  float sample;
  for (size_t i = 0; i < total; ++i) {
    SndhRender(*p, &sample, 1);
    if (p->st.call == StCallState::Running) ++running;
  }
  EXPECT_EQ(p->status, SndhStatus::Playing);
  EXPECT_NEAR(double(running) / double(total), 0.70, 0.05);
}

// The busy timer-effect tune: PLAY at 200 Hz busy for about half of each call's 5 ms,
// timer A at 9,600 and timer D at 1,998 interrupts a second, both heard (the drum on
// channel A's volume, the period buzz on B).
TEST(TestTunes, BusyTimerEffectTuneKeepsItsRatesAndLoad) {
  auto p = Start("busyfx", 1);
  size_t running = 0;
  const size_t total = size_t(2 * kRate);
  std::vector<float> s(total);
  for (size_t i = 0; i < total; ++i) {
    SndhRender(*p, &s[i], 1);
    if (p->st.call == StCallState::Running) ++running;
  }
  EXPECT_EQ(p->status, SndhStatus::Playing);
  std::printf("busyfx: PLAY running %.1f %% of the time\n",
              100.0 * double(running) / double(total));
  EXPECT_NEAR(double(running) / double(total), 0.50, 0.05);
  EXPECT_NEAR(StPeek32(p->st, 0x1108) / 2.0, kTimerHz / (4 * 64), kTimerHz / (4 * 64) * 0.01);
  EXPECT_NEAR(StPeek32(p->st, 0x110C) / 2.0, kTimerHz / (10 * 123), kTimerHz / (10 * 123) * 0.01);
  EXPECT_NEAR(double(p->play_calls) / 2.0, 200, 2);
  // Channel A carries the drum: without it the sound differs by more than the drum's
  // quietest level.
  auto muted = std::make_unique<SndhPlayer>();
  muted->muted = 1;
  const auto tune = LoadTune("busyfx");
  ASSERT_EQ(SndhStart(*muted, tune.data(), tune.size(), 1), SndhStatus::Playing);
  const auto without = RenderMono(*muted, 2.0);
  double difference = 0;
  for (size_t i = 0; i < total; ++i) difference += std::pow(double(s[i]) - without[i], 2);
  std::printf("busyfx: channel A's share, RMS %.4f\n", std::sqrt(difference / double(total)));
  EXPECT_GT(std::sqrt(difference / double(total)), 0.01);
}

}  // namespace

}  // namespace sndh
