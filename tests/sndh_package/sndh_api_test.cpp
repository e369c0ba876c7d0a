// The C interface in-process: tags, sub-tunes, lengths, results and levels over the
// 68000 test tunes.
#include "../replay_st/test_tune.h"
#include "sndh/sndh.h"

#include <gtest/gtest.h>

#include <string>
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
}

}  // namespace
