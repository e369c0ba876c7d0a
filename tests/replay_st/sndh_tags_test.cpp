/*
 * Checks the SNDH header parser against hand-built headers. Header puts three BRA.W words and the
 * SNDH magic before raw tag bytes, and Parse runs SndhParseTags on them and returns the filled
 * SndhInfo. The cases cover rates, texts, subtune counts, name offsets, duration tables, hardware
 * flags, years, and malformed or cut-short input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sndh_tags.h"

namespace sndh {

namespace {

// Three BRA.W entries, "SNDH", then `tags` as given.
std::vector<uint8_t> Header(const std::string& tags) {
  // The magic fills offsets 12 to 15, so tags start at offset 16.
  std::vector<uint8_t> h = {0x60, 0, 0, 0, 0x60, 0, 0, 0, 0x60, 0, 0, 0, 'S', 'N', 'D', 'H'};
  for (char c : tags) h.push_back(uint8_t(c));
  return h;
}

// A failed parse is only reported by the EXPECT, so checks still run on whatever info holds.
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
  // Literals with an embedded NUL need the explicit length, or std::string stops at the first NUL.
  // A header of just HDNS gives timer C at 50 Hz.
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
  // Subtracting one drops only the literal's own terminating NUL and keeps the embedded ones.
  std::string tags(kTags, sizeof kTags - 1);
  // TIME starts at an odd offset, so the byte after its four letters is the pad and the words
  // start even: 0x001E, 0x0000, 0x000A, 0x0100 read as 30, 0, 10, 256.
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
  // Offset 13 turns the magic into SMDH. A length of 15 cuts the magic short.
  h[13] = 'M';
  EXPECT_FALSE(SndhParseTags(h.data(), h.size(), &info));
  EXPECT_FALSE(SndhParseTags(h.data(), 15, &info));
  EXPECT_FALSE(SndhParseTags(nullptr, 0, &info));
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return s;
}

// !#SN offsets count from the tag in the format's own words, from the end of the offset
// table in some files; an offset outside the header gives an empty name.
TEST(SndhTags, SubtuneNamesInBothOffsetConventions) {
  struct Case {
    const char* what;
    std::string tags;
    std::vector<std::string> names;
  };
  const std::string names = std::string("one\0two\0three\0", 14);
  // Tag-relative offsets count four tag bytes plus six table bytes, so the names sit at 10, 14 and
  // 18. Counted from the table's end, the same names sit at 0, 4 and 8.
  const Case cases[] = {
      {"from the tag",
       "##03" + Bytes({0}) + "!#SN" + Bytes({0, 10, 0, 14, 0, 18}) + names + "HDNS",
       {"one", "two", "three"}},
      {"from the table's end",
       "##03" + Bytes({0}) + "!#SN" + Bytes({0, 0, 0, 4, 0, 8}) + names + "HDNS",
       {"one", "two", "three"}},
      {"an offset beyond the header",
       "##02" + Bytes({0}) + "!#SN" + Bytes({0, 8, 0x7F, 0}) + std::string("one\0", 4) + "HDNS",
       {"one", ""}},
      {"a table cut short", "##09" + Bytes({0}) + "!#SN" + Bytes({0, 22}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SndhInfo info = Parse(c.tags);
    // Nine entries are promised but only two bytes follow, so any name present must be empty.
    if (c.names.empty()) {
      for (const std::string& n : info.names) EXPECT_EQ(n, "");
    } else {
      EXPECT_EQ(info.names, c.names);
    }
  }
}

// A name that looks like a tag is a name, not a tag.
TEST(SndhTags, NamesAreNotReadAsTags) {
  // Offset 6 skips the four tag letters and the one two-byte entry.
  SndhInfo info =
      Parse("##01" + Bytes({0}) + "!#SN" + Bytes({0, 6}) + std::string("TITLx\0", 6) + "HDNS");
  EXPECT_EQ(info.names, (std::vector<std::string>{"TITLx"}));
  EXPECT_EQ(info.title, "");
}

TEST(SndhTags, DurationTablesFollowTheSubtuneCount) {
  struct Case {
    const char* what;
    std::string tags;
    std::vector<uint16_t> seconds;
    std::vector<uint32_t> frames;
  };
  // FRMS entries are big-endian 32-bit, so 0x00000BB8 is 3000. In the last case only the first
  // whole entry, 0x00010000, fits in the data. TIME keeps two words for ##02 even when the count
  // comes after it.
  const Case cases[] = {
      {"more words than subtunes", "##02TIME" + Bytes({0, 90, 0, 0, 0, 7}) + "HDNS", {90, 0}, {}},
      {"count given after the table",
       "TIME" + Bytes({0, 90, 0, 20}) + "##02" + Bytes({0}) + "HDNS",
       {90, 20},
       {}},
      {"play calls per subtune",
       "##02FRMS" + Bytes({0, 0, 0x0B, 0xB8, 0, 0, 0, 0}) + "HDNS",
       {},
       {3000, 0}},
      {"table cut by the end of the data", "##04FRMS" + Bytes({0, 1, 0, 0, 0, 2}), {}, {0x10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SndhInfo info = Parse(c.tags);
    EXPECT_EQ(info.seconds, c.seconds);
    EXPECT_EQ(info.frames, c.frames);
  }
}

TEST(SndhTags, FlagLettersAndTheMachineTheyAskFor) {
  struct Case {
    std::string tags;
    uint32_t hardware;
    std::string other;
    bool ste;
  };
  // A letter with or without a leading ~ sets the same bit. Unknown letters go to other_flags once
  // each, in first-seen order, so yqzq gives qz.
  const Case cases[] = {
      {"HDNS", 0, "", true},  // no FLAG: nobody can tell
      {std::string("FLAG~y\0HDNS", 11), kSndhYm, "", false},
      {std::string("FLAG~abdy\0HDNS", 14), kSndhYm | kSndhTimerA | kSndhTimerB | kSndhTimerD, "",
       false},
      {std::string("FLAGey\0HDNS", 11), kSndhYm | kSndhSteDma, "", true},
      {std::string("FLAG~L~c~h\0HDNS", 16), kSndhLmc | kSndhTimerC | kSndhHbl, "", true},
      {std::string("FLAGyqzq\0HDNS", 13), kSndhYm, "qz", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    SndhInfo info = Parse(c.tags);
    EXPECT_EQ(info.hardware, c.hardware);
    EXPECT_EQ(info.other_flags, c.other);
    EXPECT_EQ(SndhWantsSte(info), c.ste);
  }
}

TEST(SndhTags, YearTextAndNumber) {
  struct Case {
    std::string tags;
    std::string text;
    int number;
  };
  // 1991 and the first year of 1995/2013 become numbers. 198x and the five-digit 19950 give 0.
  const Case cases[] = {
      {std::string("YEAR1991\0HDNS", 13), "1991", 1991},
      {std::string("YEAR1995/2013\0HDNS", 18), "1995/2013", 1995},
      {std::string("YEAR198x\0HDNS", 13), "198x", 0},
      {std::string("YEAR19950\0HDNS", 14), "19950", 0},
      {"HDNS", "", 0},
  };
  for (const Case& c : cases) {
    SndhInfo info = Parse(c.tags);
    EXPECT_EQ(info.year, c.text);
    EXPECT_EQ(info.year_number, c.number) << c.text;
  }
}

TEST(SndhTags, UnterminatedTextStopsAtTheEnd) {
  // With no NUL and no HDNS, the title runs to the end of the data.
  SndhInfo info = Parse("TITLno end");
  EXPECT_EQ(info.title, "no end");
}

}  // namespace

}  // namespace sndh
