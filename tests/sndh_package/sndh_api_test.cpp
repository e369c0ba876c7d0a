// The C interface in-process: tags, sub-tunes, lengths, results, levels, sample
// formats, seeking, the end, mutes, the register and call hooks, faults and the stop
// request over the 68000 test tunes.
#include "../replay_st/test_tune.h"
#include "sndh/sndh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Tune {
  SndhTune* tune = nullptr;
  ~Tune() { SndhTuneClose(tune); }
};

TEST(SndhApi, TagsSubtunesAndLengths) {
  const auto data = LoadTune("timed");
  Tune t;
  ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 44100, &t.tune), kSndhOk);
  EXPECT_STREQ(SndhTuneTag(t.tune, "title"), "Timed");
  EXPECT_STREQ(SndhTuneTag(t.tune, "composer"), "Test");
  EXPECT_STREQ(SndhTuneTag(t.tune, "year"), "2026");
  EXPECT_STREQ(SndhTuneTag(t.tune, "ripper"), "");
  EXPECT_STREQ(SndhTuneTag(t.tune, "no such tag"), "");
  EXPECT_EQ(SndhTuneSubtunes(t.tune), 2);
  EXPECT_EQ(SndhTuneDefaultSubtune(t.tune), 1);
  EXPECT_EQ(SndhTunePlayRate(t.tune), 50);
  EXPECT_EQ(SndhTuneSeconds(t.tune, 1), 3);
  EXPECT_EQ(SndhTuneSeconds(t.tune, 2), 5);
  EXPECT_EQ(SndhTuneSeconds(t.tune, 3), 0);
  EXPECT_EQ(SndhTuneLengthMs(t.tune, 2), 5000u);
  EXPECT_EQ(SndhTuneTimer(t.tune), 'C');
  EXPECT_FALSE(SndhTuneIsPacked(t.tune));
  EXPECT_EQ(SndhTuneUnpackedSize(t.tune), data.size());

  // named: lengths from FRMS (100 PLAY calls at 50 Hz; 0, a sub-tune without end) and
  // the !#SN names.
  const auto named = LoadTune("named");
  Tune n;
  ASSERT_EQ(SndhTuneOpen(named.data(), named.size(), 44100, &n.tune), kSndhOk);
  EXPECT_EQ(SndhTunePlayCalls(n.tune, 1), 100u);
  EXPECT_EQ(SndhTuneLengthMs(n.tune, 1), 2000u);
  EXPECT_EQ(SndhTuneLengthMs(n.tune, 2), 0u);
  EXPECT_STREQ(SndhTuneSubtuneName(n.tune, 1), "Intro");
  EXPECT_STREQ(SndhTuneSubtuneName(n.tune, 2), "Loop");
  EXPECT_STREQ(SndhTuneSubtuneName(n.tune, 3), "");
}

TEST(SndhApi, RendersStereoWithLevelsAfterStart) {
  const auto data = LoadTune("levels");
  Tune t;
  ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 48000, &t.tune), kSndhOk);
  std::vector<float> frames(2 * 4800);
  // Nothing plays before the start.
  EXPECT_EQ(SndhTuneRender(t.tune, frames.data(), 4800), kSndhStopped);
  for (float f : frames) ASSERT_EQ(f, 0.0f);
  ASSERT_EQ(SndhTuneStart(t.tune, 1), kSndhOk);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(SndhTuneRender(t.tune, frames.data(), 4800), kSndhOk);
  EXPECT_EQ(SndhTuneFramesRendered(t.tune), 48000u);
  // Level steps of 20 ms: the middle of step 30 reads 30 & 15.
  EXPECT_EQ(SndhTuneLevel(t.tune, 0, uint64_t(0.61 * 48000)), 30 & 15);
  SndhTuneSetVolume(t.tune, 0);
  SndhTuneRender(t.tune, frames.data(), 4800);
  for (float f : frames) ASSERT_EQ(f, 0.0f);
}

TEST(SndhApi, RefusesWithReasons) {
  struct Case {
    std::string tune;
    int subtune;
    SndhResult open, start;
  };
  for (const Case& c :
       {Case{"faults", 1, kSndhOk, kSndhHung}, Case{"levels", 2, kSndhOk, kSndhCrashed}}) {
    SCOPED_TRACE(c.tune);
    const auto data = LoadTune(c.tune);
    Tune t;
    ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 44100, &t.tune), c.open);
    EXPECT_EQ(SndhTuneStart(t.tune, c.subtune), c.start);
  }
  const char text[] = "no tune here, only some words that are long enough";
  SndhTune* tune = reinterpret_cast<SndhTune*>(1);
  EXPECT_EQ(SndhTuneOpen(text, sizeof text, 44100, &tune), kSndhNotSndh);
  EXPECT_EQ(tune, nullptr);
  EXPECT_EQ(SndhTuneOpen(text, sizeof text, 100, &tune), kSndhBadArgument);
  EXPECT_EQ(SndhTuneOpen(nullptr, 0, 44100, &tune), kSndhBadArgument);
  EXPECT_EQ(SndhTuneOpen(text, sizeof text, 44100, nullptr), kSndhBadArgument);
  EXPECT_EQ(SndhTuneStart(nullptr, 1), kSndhBadArgument);
  EXPECT_EQ(SndhTuneLevel(nullptr, 0, 0), 0);
  EXPECT_STREQ(SndhResultText(kSndhCrashed), "the tune crashed");
  EXPECT_EQ(SndhTuneStart(nullptr, 1), kSndhBadArgument);
}

// Every result has its own text.
TEST(SndhApi, ResultTextsAreDistinct) {
  std::vector<std::string> texts;
  for (int r = kSndhOk; r >= kSndhEnded; --r) {
    const std::string text = SndhResultText(SndhResult(r));
    EXPECT_NE(text, "unknown result") << r;
    for (const std::string& seen : texts) EXPECT_NE(text, seen) << r;
    texts.push_back(text);
  }
  EXPECT_STREQ(SndhResultText(SndhResult(-100)), "unknown result");
  EXPECT_EQ(SndhVersion(), uint32_t(SNDH_VERSION));
  EXPECT_EQ(SndhVersion() >> 16, uint32_t(SNDH_VERSION_MAJOR));
}

struct Opened {
  std::vector<uint8_t> data;
  Tune t;
  Opened(const std::string& name, uint32_t rate, int subtune) : data(LoadTune(name)) {
    EXPECT_EQ(SndhTuneOpen(data.data(), data.size(), rate, &t.tune), kSndhOk);
    if (t.tune) {
      EXPECT_EQ(SndhTuneStart(t.tune, subtune), kSndhOk);
    }
  }
};

std::vector<float> Stereo(SndhTune* tune, size_t frames) {
  std::vector<float> out(2 * frames);
  SndhTuneRender(tune, out.data(), frames);
  return out;
}

// Rises through zero per second of a mono float square wave, from its first rise to
// its last (with hysteresis, so that the ringing of its edges is not counted).
double Frequency(const std::vector<float>& mono, uint32_t rate) {
  int rises = 0;
  size_t first = 0, last = 0;
  bool low = false;
  for (size_t i = 0; i < mono.size(); ++i) {
    if (mono[i] < -0.05f) low = true;
    if (low && mono[i] > 0.05f) {
      low = false;
      if (rises++ == 0) first = i;
      last = i;
    }
  }
  return rises > 1 ? double(rises - 1) * rate / double(last - first) : 0;
}

// Mono is the mean of left and right; int16 is the float scaled by 32767 and rounded;
// the square wave of the tone tune (sub-tune 1: period 142) sounds at 2 MHz / 16 / 142
// whatever the rate.
TEST(SndhApi, SampleFormatsAndRates) {
  for (uint32_t rate : {8000u, 44100u, 192000u}) {
    SCOPED_TRACE(rate);
    Opened a("tone", rate, 1), b("tone", rate, 1), c("tone", rate, 1);
    const size_t n = rate / 2;
    const auto stereo = Stereo(a.t.tune, n);
    std::vector<float> mono(n);
    std::vector<int16_t> s16(2 * n), s16_mono(n);
    EXPECT_EQ(SndhTuneRenderSamples(b.t.tune, mono.data(), n, 1, kSndhFloat32), kSndhOk);
    EXPECT_EQ(SndhTuneRenderSamples(c.t.tune, s16.data(), n, 2, kSndhInt16), kSndhOk);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(mono[i], 0.5f * (stereo[2 * i] + stereo[2 * i + 1])) << i;
      ASSERT_EQ(s16[2 * i], int16_t(std::lround(stereo[2 * i] * 32767.0f))) << i;
    }
    double cpu = 0;
    uint32_t ym = 0;
    SndhTuneClocks(a.t.tune, &cpu, &ym);
    if (rate > 8000) {
      EXPECT_NEAR(Frequency(mono, rate), ym / 16.0 / 142, 2.0);
    }
    EXPECT_EQ(SndhTuneRenderSamples(c.t.tune, s16_mono.data(), n, 3, kSndhInt16),
              kSndhBadArgument);
    EXPECT_EQ(SndhTuneRenderSamples(c.t.tune, s16_mono.data(), n, 1, SndhSampleFormat(7)),
              kSndhBadArgument);
  }
}

// A seek forward lands where a straight render gets to, a seek back restarts and lands
// there too; the stream frames go on counting through both.
TEST(SndhApi, SeekForwardAndBackMatchesAStraightRender) {
  constexpr uint32_t kRate = 44100;
  Opened straight("levels", kRate, 1), seeking("levels", kRate, 1);
  const auto whole = Stereo(straight.t.tune, 3 * kRate);
  std::vector<float> part;
  for (uint64_t ms : {2000u, 500u, 1250u}) {
    SCOPED_TRACE(ms);
    ASSERT_EQ(SndhTuneSeek(seeking.t.tune, ms), kSndhOk);
    EXPECT_EQ(SndhTuneTell(seeking.t.tune), ms);
    part = Stereo(seeking.t.tune, 1000);
    const size_t at = size_t(ms * kRate / 1000);
    for (size_t i = 0; i < part.size(); ++i) ASSERT_EQ(part[i], whole[2 * at + i]) << i;
  }
  EXPECT_EQ(SndhTuneFramesRendered(seeking.t.tune), 3000u);
  EXPECT_EQ(SndhTuneTell(seeking.t.tune), 1250u + 1000 * 1000 / kRate);
  // The levels follow the stream frames: the block just rendered reads the tune's 1.27 s,
  // level steps of 20 ms.
  EXPECT_EQ(SndhTuneLevel(seeking.t.tune, 0, 2999), (1272 / 20) & 15);
}

// The tagged length (timed: 3 s and 5 s) times the loops, then kSndhEnded and silence;
// the end's fade makes its last part quieter; an untagged tune ends after the fallback.
TEST(SndhApi, EndsAfterItsLengthTimesTheLoops) {
  constexpr uint32_t kRate = 8000;
  struct Case {
    const char* tune;
    int subtune, loops;
    uint32_t fallback_ms;
    uint64_t end_ms;
  };
  for (const Case& c : {Case{"timed", 1, 1, 0, 3000}, Case{"timed", 2, 2, 0, 10000},
                        Case{"tone", 1, 1, 1500, 1500}, Case{"timed", 1, 0, 0, 0},
                        Case{"tone", 1, 1, 0, 0}}) {
    SCOPED_TRACE(std::string(c.tune) + " " + std::to_string(c.subtune) + " x" +
                 std::to_string(c.loops));
    Opened o(c.tune, kRate, c.subtune);
    SndhTuneSetFallbackLength(o.t.tune, c.fallback_ms);
    SndhTuneSetLoops(o.t.tune, c.loops, 0);
    EXPECT_EQ(SndhTuneEndMs(o.t.tune), c.end_ms);
    const uint64_t frames = (c.end_ms ? c.end_ms : 4000) * kRate / 1000;
    std::vector<float> out(2 * frames);
    EXPECT_EQ(SndhTuneRender(o.t.tune, out.data(), frames), c.end_ms ? kSndhEnded : kSndhOk);
    EXPECT_EQ(SndhTuneRender(o.t.tune, out.data(), 100), c.end_ms ? kSndhEnded : kSndhOk);
    if (c.end_ms) {
      for (size_t i = 0; i < 200; ++i) ASSERT_EQ(out[i], 0.0f);
      EXPECT_EQ(SndhTuneTell(o.t.tune), c.end_ms);
      EXPECT_EQ(SndhTuneSeek(o.t.tune, c.end_ms + 5000), kSndhEnded);
      // A seek back plays again.
      EXPECT_EQ(SndhTuneSeek(o.t.tune, 0), kSndhOk);
      EXPECT_EQ(SndhTuneRender(o.t.tune, out.data(), 100), kSndhOk);
    }
  }
  // The last second of tone (fallback 2 s) fading: its peak falls.
  Opened o("tone", kRate, 1);
  SndhTuneSetFallbackLength(o.t.tune, 2000);
  SndhTuneSetLoops(o.t.tune, 1, 1000);
  const auto sound = Stereo(o.t.tune, 2 * kRate);
  auto peak = [&](double from, double to) {
    float p = 0;
    for (size_t i = size_t(from * kRate); i < size_t(to * kRate); ++i)
      p = std::max(p, std::fabs(sound[2 * i]));
    return p;
  };
  const float full = peak(0.5, 0.9);
  EXPECT_GT(full, 0.1f);
  EXPECT_NEAR(peak(1.45, 1.55), full / 2, full / 10);
  EXPECT_LT(peak(1.95, 2.0), full / 20);
}

// Mutes act from the next render; the muted channel's level reads 0.
TEST(SndhApi, MuteTakesEffectAtOnce) {
  Opened o("tone", 44100, 1);
  Stereo(o.t.tune, 4410);
  SndhTuneSetMuted(o.t.tune, 1);
  Stereo(o.t.tune, 22050);  // the DC filter settles
  auto quiet = Stereo(o.t.tune, 4410);
  float p = 0;
  for (float f : quiet) p = std::max(p, std::fabs(f));
  EXPECT_LT(p, 0.01f);
  EXPECT_EQ(SndhTuneLevel(o.t.tune, 0, SndhTuneFramesRendered(o.t.tune) - 1), 0);
  SndhTuneSetMuted(o.t.tune, 0);
  Stereo(o.t.tune, 4410);
  EXPECT_EQ(SndhTuneLevel(o.t.tune, 0, SndhTuneFramesRendered(o.t.tune) - 1), 15);
}

// The STE's DMA sound: which tunes play it and which in stereo. Its mute (bit 3) is
// its own: the microwire tune (a YM tone and a DMA square) keeps sounding with either
// part muted and falls silent with both, while the use still reads.
TEST(SndhApi, DmaUseAndItsMute) {
  struct Case {
    const char* tune;
    int subtune, use;
  };
  for (const Case& c : {Case{"tone", 1, 0}, Case{"dma", 4, kSndhDmaPlayed},
                        Case{"dma", 8, kSndhDmaPlayed | kSndhDmaStereo}}) {
    SCOPED_TRACE(std::string(c.tune) + " " + std::to_string(c.subtune));
    Opened o(c.tune, 44100, c.subtune);
    Stereo(o.t.tune, 4410);
    EXPECT_EQ(SndhTuneDmaUse(o.t.tune), c.use);
  }
  EXPECT_EQ(SndhTuneDmaUse(nullptr), 0);

  const auto peak = [](SndhTune* tune) {
    Stereo(tune, 22050);  // the DC filter settles
    float p = 0;
    for (float f : Stereo(tune, 4410)) p = std::max(p, std::fabs(f));
    return p;
  };
  Opened o("microwire", 44100, 1);
  for (unsigned muted : {0u, 7u, kSndhMuteDma}) {
    SndhTuneSetMuted(o.t.tune, muted);
    EXPECT_GT(peak(o.t.tune), 0.05f) << "muted " << muted;
  }
  SndhTuneSetMuted(o.t.tune, 7 | kSndhMuteDma);
  EXPECT_LT(peak(o.t.tune), 0.01f);
  EXPECT_EQ(SndhTuneDmaUse(o.t.tune), kSndhDmaPlayed);
}

// Raw output takes effect at the next start: the chip's mix with only its DC part
// removed keeps the tone's jump out of silence for tens of milliseconds; the machine's
// circuit (high-pass at 68 Hz) takes it out within a few.
TEST(SndhApi, RawOutputFromTheNextStart) {
  Opened o("tone", 44100, 1);
  auto mean = [](const std::vector<float>& frames) {
    double sum = 0;
    for (size_t i = 0; i < frames.size(); i += 2) sum += frames[i];
    return std::fabs(sum / double(frames.size() / 2));
  };
  const double circuit = mean(Stereo(o.t.tune, 4410));
  SndhTuneSetRawOutput(o.t.tune, 1);
  ASSERT_EQ(SndhTuneStart(o.t.tune, 1), kSndhOk);
  const double raw = mean(Stereo(o.t.tune, 4410));
  EXPECT_GT(raw, 5 * circuit) << raw << " against " << circuit;
  SndhTuneSetRawOutput(o.t.tune, 0);
  ASSERT_EQ(SndhTuneStart(o.t.tune, 1), kSndhOk);
  EXPECT_NEAR(mean(Stereo(o.t.tune, 4410)), circuit, 1e-6);
}

// The voices: the sound is SndhTuneRender's, channel A alone carries the tone's square
// wave (DAC 0 and 1.0, at 2 MHz / 16 / 142 Hz) in step with the sound, and muting it
// leaves it at 0.
TEST(SndhApi, VoicesCarryEachChannelInStepWithTheSound) {
  constexpr size_t kFrames = 44100;
  Opened plain("tone", 44100, 1), scoped("tone", 44100, 1);
  const auto expected = Stereo(plain.t.tune, kFrames);
  std::vector<float> frames(2 * kFrames), voices(3 * kFrames, -1.0f);
  ASSERT_EQ(SndhTuneRenderVoices(scoped.t.tune, frames.data(), voices.data(), kFrames), kSndhOk);
  EXPECT_EQ(frames, expected);
  int rises = 0, matching = 0, high = 0;
  for (size_t i = 0; i < kFrames; ++i) {
    const float a = voices[3 * i];
    ASSERT_TRUE(a == 0.0f || a == 1.0f) << "frame " << i << ": " << a;
    ASSERT_EQ(voices[3 * i + 1], 0.0f);
    ASSERT_EQ(voices[3 * i + 2], 0.0f);
    if (i < 4410) continue;  // from 0.1 s on, INIT's start behind
    if (a > voices[3 * (i - 1)]) ++rises;
    // After the output's DC filter the high half of the wave is above zero.
    if (a == 1.0f) {
      ++high;
      if (frames[2 * i] > 0) ++matching;
    }
  }
  EXPECT_NEAR(rises, 0.9 * 2000000.0 / 16 / 142, 2);
  EXPECT_GT(matching, high * 95 / 100) << "the voice is out of step with the sound";

  // Muted, the channel falls silent as its sound does, a few frames of latency on.
  SndhTuneSetMuted(scoped.t.tune, 1);
  for (int pass = 0; pass < 2; ++pass)
    ASSERT_EQ(SndhTuneRenderVoices(scoped.t.tune, frames.data(), voices.data(), 4410), kSndhOk);
  for (size_t i = 0; i < 3 * 4410; ++i) ASSERT_EQ(voices[i], 0.0f) << i;
  EXPECT_EQ(SndhTuneRenderVoices(scoped.t.tune, frames.data(), nullptr, 10), kSndhBadArgument);
}

// The hook hears INIT's writes (period 142 into R0/R1, the mixer, level 15) in cycle
// order; the machine choice gives its clocks.
TEST(SndhApi, RegisterHookAndMachine) {
  struct Write {
    uint64_t cycle;
    int reg;
    uint8_t value;
  };
  std::vector<Write> writes;
  const auto data = LoadTune("tone");
  for (SndhMachine machine : {kSndhMachineSt, kSndhMachineSte}) {
    writes.clear();
    Tune t;
    ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 44100, &t.tune), kSndhOk);
    SndhTuneSetMachine(t.tune, machine);
    SndhTuneSetRegisterHook(
        t.tune,
        [](void* user, uint64_t cycle, int reg, uint8_t value) {
          static_cast<std::vector<Write>*>(user)->push_back({cycle, reg, value});
        },
        &writes);
    ASSERT_EQ(SndhTuneStart(t.tune, 1), kSndhOk);
    Stereo(t.tune, 441);
    EXPECT_EQ(SndhTuneMachineModel(t.tune), machine);
    double cpu = 0;
    uint32_t ym = 0;
    SndhTuneClocks(t.tune, &cpu, &ym);
    EXPECT_EQ(ym, machine == kSndhMachineSt ? 2005312u : 2002653u);
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(writes[0].reg, 0);
    EXPECT_EQ(writes[0].value, 142);
    EXPECT_EQ(writes[1].reg, 1);
    EXPECT_EQ(writes[1].value, 0);
    EXPECT_EQ(writes[2].reg, 7);
    EXPECT_EQ(writes[3].reg, 8);
    EXPECT_EQ(writes[3].value, 15);
    for (size_t i = 1; i < writes.size(); ++i) EXPECT_LE(writes[i - 1].cycle, writes[i].cycle);
  }
}

// The call hook: INIT first at cycle 0, then PLAY at the tune's 50 Hz, and EXIT on the
// stop. Each PLAY (an RTS: 16 cycles) costs the same, with the machine's VBL handler
// that comes due with it; far less than a frame.
TEST(SndhApi, CallHookTellsEachCallAndItsCycles) {
  struct Call {
    SndhEntry entry;
    uint64_t cycle, cycles;
  };
  std::vector<Call> calls;
  const auto data = LoadTune("timed");
  Tune t;
  ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 8000, &t.tune), kSndhOk);
  SndhTuneSetCallHook(
      t.tune,
      [](void* user, SndhEntry entry, uint64_t cycle, uint64_t cycles) {
        static_cast<std::vector<Call>*>(user)->push_back({entry, cycle, cycles});
      },
      &calls);
  ASSERT_EQ(SndhTuneStart(t.tune, 1), kSndhOk);
  std::vector<float> out(2 * 8000);
  ASSERT_EQ(SndhTuneRender(t.tune, out.data(), 8000), kSndhOk);
  SndhTuneStop(t.tune);
  double cpu_hz = 0;
  SndhTuneClocks(t.tune, &cpu_hz, nullptr);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().entry, kSndhEntryInit);
  EXPECT_EQ(calls.front().cycle, 0u);
  EXPECT_GT(calls.front().cycles, 0u);
  EXPECT_EQ(calls.back().entry, kSndhEntryExit);
  EXPECT_GT(calls.back().cycles, 0u);
  const std::vector<Call> plays(calls.begin() + 1, calls.end() - 1);
  EXPECT_NEAR(double(plays.size()), 50.0, 1.0);
  for (size_t i = 0; i < plays.size(); ++i) {
    ASSERT_EQ(plays[i].entry, kSndhEntryPlay) << i;
    EXPECT_EQ(plays[i].cycles, plays[0].cycles) << i;
    if (i > 0) {
      EXPECT_NEAR(double(plays[i].cycle - plays[i - 1].cycle), cpu_hz / 50, 100) << i;
    }
  }
  EXPECT_GE(plays[0].cycles, 16u);
  EXPECT_LT(plays[0].cycles, 1000u);
  EXPECT_GT(calls.back().cycle, plays.back().cycle);

  // Null stops it.
  calls.clear();
  SndhTuneSetCallHook(t.tune, nullptr, nullptr);
  ASSERT_EQ(SndhTuneStart(t.tune, 1), kSndhOk);
  ASSERT_EQ(SndhTuneRender(t.tune, out.data(), 800), kSndhOk);
  EXPECT_TRUE(calls.empty());
}

// A crash names its exception and PC; a hang says which routine hung.
TEST(SndhApi, FaultReportAndStatusText) {
  const auto data = LoadTune("faults");
  struct Case {
    int subtune;
    SndhResult result;
    int vector;
    const char* text;
  };
  for (const Case& c : {Case{1, kSndhHung, 0, "the tune's INIT hung"},
                        Case{3, kSndhCrashed, 4, "illegal instruction"}}) {
    SCOPED_TRACE(c.subtune);
    Tune t;
    ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 44100, &t.tune), kSndhOk);
    SndhResult result = SndhTuneStart(t.tune, c.subtune);
    std::vector<float> out(2 * 4410);
    for (int i = 0; i < 20 && result == kSndhOk; ++i)
      result = SndhTuneRender(t.tune, out.data(), 4410);
    EXPECT_EQ(result, c.result);
    SndhFault fault{-1, 1};
    EXPECT_EQ(SndhTuneGetFault(t.tune, &fault), c.vector != 0);
    EXPECT_EQ(fault.vector, c.vector);
    EXPECT_NE(std::strstr(SndhTuneStatusText(t.tune), c.text), nullptr)
        << SndhTuneStatusText(t.tune);
    if (c.vector) {
      EXPECT_NE(fault.pc, 0u);
      EXPECT_STREQ(SndhFaultName(fault.vector), "illegal instruction");
    }
  }
}

// A stop request ends a render in progress: here the register hook asks, from inside a
// 10 s render of the levels tune (its PLAY writes a level every call), after 100 writes;
// the render returns kSndhStopped with silence from there on, and a start plays again.
TEST(SndhApi, StopRequestEndsARenderInProgress) {
  constexpr size_t kFrames = 10 * 8000;
  const auto data = LoadTune("levels");
  struct Asker {
    SndhTune* tune = nullptr;
    int writes = 0;
  } asker;
  Tune t;
  ASSERT_EQ(SndhTuneOpen(data.data(), data.size(), 8000, &t.tune), kSndhOk);
  asker.tune = t.tune;
  SndhTuneSetRegisterHook(
      t.tune,
      [](void* user, uint64_t, int, uint8_t) {
        auto* a = static_cast<Asker*>(user);
        if (++a->writes == 100) SndhTuneRequestStop(a->tune);
      },
      &asker);
  ASSERT_EQ(SndhTuneStart(t.tune, 1), kSndhOk);
  std::vector<float> out(2 * kFrames, 1.0f);
  EXPECT_EQ(SndhTuneRender(t.tune, out.data(), kFrames), kSndhStopped);
  EXPECT_GE(asker.writes, 100);
  EXPECT_LT(asker.writes, 400);  // the render gave up long before its 10 s
  for (size_t i = 2 * kFrames / 2; i < 2 * kFrames; ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_STREQ(SndhTuneStatusText(t.tune), "stopped");
  ASSERT_EQ(SndhTuneStart(t.tune, 1), kSndhOk);
  EXPECT_EQ(SndhTuneRender(t.tune, out.data(), 800), kSndhOk);
}

// From another thread: a thread rendering on and on stops when asked.
TEST(SndhApi, StopRequestFromAnotherThread) {
  Opened o("levels", 8000, 1);
  SndhResult last = kSndhOk;
  std::thread render([&] {
    std::vector<float> out(2 * 800);
    while ((last = SndhTuneRender(o.t.tune, out.data(), 800)) == kSndhOk) {
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SndhTuneRequestStop(o.t.tune);
  render.join();
  EXPECT_EQ(last, kSndhStopped);
}

// ICE! through the interface: a round trip, and data that is not ICE! refused.
TEST(SndhApi, IcePackAndUnpack) {
  const auto data = LoadTune("tone");
  void* packed = nullptr;
  void* plain = nullptr;
  size_t packed_size = 0, plain_size = 0;
  ASSERT_EQ(SndhIcePack(data.data(), data.size(), &packed, &packed_size), kSndhOk);
  ASSERT_EQ(SndhIceUnpack(packed, packed_size, &plain, &plain_size), kSndhOk);
  ASSERT_EQ(plain_size, data.size());
  EXPECT_EQ(std::memcmp(plain, data.data(), plain_size), 0);
  Tune t;
  ASSERT_EQ(SndhTuneOpen(packed, packed_size, 44100, &t.tune), kSndhOk);
  EXPECT_TRUE(SndhTuneIsPacked(t.tune));
  EXPECT_EQ(SndhTuneUnpackedSize(t.tune), data.size());
  SndhFree(packed);
  SndhFree(plain);
  EXPECT_EQ(SndhIceUnpack(data.data(), data.size(), &plain, &plain_size), kSndhBadPacking);
}

}  // namespace
