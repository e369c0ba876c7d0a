#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sndh_tags.h"

namespace {

// Three BRA.W entries, "SNDH", then `tags` as given.
std::vector<uint8_t> Header(const std::string& tags) {
  std::vector<uint8_t> h = {0x60, 0, 0, 0, 0x60, 0, 0, 0, 0x60, 0, 0, 0, 'S', 'N', 'D', 'H'};
  for (char c : tags) h.push_back(uint8_t(c));
  return h;
}

SndhInfo Parse(const std::string& tags) {
  auto h = Header(tags);
  SndhInfo info;
  EXPECT_TRUE(SndhParseTags(h.data(), h.size(), &info));
  return info;
}

TEST(SndhTags, RatesFromTimerAndVblTags) {
  struct Case {
    std::string tags;
    char timer;
    int hz;
  };
  const Case cases[] = {
      {std::string("HDNS"), 'C', 50},
      {std::string("TC200\0HDNS", 10), 'C', 200},
      {std::string("TC050\0HDNS", 10), 'C', 50},
      {std::string("TD100\0HDNS", 10), 'D', 100},
      {std::string("TA60\0HDNS", 9), 'A', 60},
      {std::string("!V60\0HDNS", 9), 'V', 60},
      {std::string("TC0\0HDNS", 8), 'C', 50},  // a zero rate keeps the default
  };
  for (const Case& c : cases) {
    SndhInfo info = Parse(c.tags);
    EXPECT_EQ(info.timer, c.timer) << c.tags;
    EXPECT_EQ(info.rate_hz, c.hz) << c.tags;
  }
}

TEST(SndhTags, TextsCountsAndQuirks) {
  // Stray NULs, a repeated SNDH, "##" with and without its NUL, an odd pad before the
  // TIME words, an unknown tag, no HDNS at all.
  static const char kTags[] =
      "TITLSong\0COMMSomeone\0\0SNDH##04!#03\0YEAR198x\0XXXX\0TIME\0\x00\x1e\x00\x00"
      "\x00\x0a\x01\x00RIPPR\0";
  std::string tags(kTags, sizeof kTags - 1);
  ASSERT_EQ((16 + tags.find("TIME")) % 2, 1u);  // the words follow a pad byte
  SndhInfo info = Parse(tags);
  EXPECT_EQ(info.title, "Song");
  EXPECT_EQ(info.composer, "Someone");
  EXPECT_EQ(info.year, "198x");
  EXPECT_EQ(info.subtunes, 4);
  EXPECT_EQ(info.default_subtune, 3);
  EXPECT_EQ(info.seconds, (std::vector<uint16_t>{30, 0, 10, 256}));
  EXPECT_EQ(info.ripper, "R");
}

TEST(SndhTags, DefaultBeyondTheCountFallsBackToOne) {
  SndhInfo info = Parse(std::string("##02\0!#09\0HDNS", 15));
  EXPECT_EQ(info.subtunes, 2);
  EXPECT_EQ(info.default_subtune, 1);
}

TEST(SndhTags, RefusesWhatIsNotSndh) {
  SndhInfo info;
  auto h = Header("HDNS");
  h[13] = 'M';
  EXPECT_FALSE(SndhParseTags(h.data(), h.size(), &info));
  EXPECT_FALSE(SndhParseTags(h.data(), 15, &info));
  EXPECT_FALSE(SndhParseTags(nullptr, 0, &info));
}

TEST(SndhTags, UnterminatedTextStopsAtTheEnd) {
  SndhInfo info = Parse("TITLno end");
  EXPECT_EQ(info.title, "no end");
}

}  // namespace
