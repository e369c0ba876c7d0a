// The drive sounds' WAV headers and the texts' lengths, ends and characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "assets/assets.h"

namespace {

// Little-endian reads of the 32- and 16-bit WAV header fields.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}
int U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

TEST(SoundAssets, WavHeadersHoldThePcmFieldsAndSampleCounts) {
  struct WavCase {
    AssetId id;
    std::uint32_t samples, riffSize, fileSize;
  };
  // riffSize is the file size less 8 for the RIFF tag and its length, and samples the bytes after
  // the 44-byte header: 12078 - 8 = 12070, 12078 - 44 = 12034.
  for (const WavCase& c : {WavCase{AssetId::DriveSound, 12034, 12070, 12078},
                           WavCase{AssetId::StepClick, 1887, 1923, 1931}}) {
    SCOPED_TRACE(AssetFileName(c.id));
    const Asset a = GetAsset(c.id);
    ASSERT_EQ(a.size, c.fileSize);
    const std::uint8_t* d = a.data;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "RIFF");
    EXPECT_EQ(U32(d + 4), c.riffSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 8), 8), "WAVEfmt ");
    EXPECT_EQ(U32(d + 16), 16u);
    EXPECT_EQ(U16(d + 20), 1) << "PCM";
    EXPECT_EQ(U16(d + 22), 1) << "mono";
    EXPECT_EQ(U32(d + 24), 44100u);
    // 44100 samples a second, one channel, one byte each.
    EXPECT_EQ(U32(d + 28), 44100u) << "bytes per second";
    EXPECT_EQ(U16(d + 32), 1) << "block align";
    EXPECT_EQ(U16(d + 34), 8) << "bits per sample";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 36), 4), "data");
    EXPECT_EQ(U32(d + 40), c.samples);
  }
}

TEST(SoundAssets, SoundsAreAudibleAndEndAtRest) {
  for (AssetId id : {AssetId::DriveSound, AssetId::StepClick}) {
    SCOPED_TRACE(AssetFileName(id));
    const Asset a = GetAsset(id);
    ASSERT_GT(a.size, 44u);
    // 8-bit PCM samples are unsigned with 128 as rest, so the distance from 128 is the amplitude.
    const std::uint8_t* s = a.data + 44;
    const std::size_t n = a.size - 44;
    int peak = 0;
    for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(s[i] - 128));
    EXPECT_GT(peak, 60) << "loud enough to hear";
    // Only a sample of 0 reaches 128; 255 gives 127 and passes.
    EXPECT_LT(peak, 128) << "not clipped at the rails";
    EXPECT_LE(std::abs(s[n - 1] - 128), 2) << "no click at the end";
  }
  // The drive sound also starts from rest; the click starts with its strike.
  EXPECT_LE(std::abs(GetAsset(AssetId::DriveSound).data[44] - 128), 2);
}

std::string Ascii(AssetId id) {
  std::string s;
  // Reading stops at the first zero unit; units of 128 and up become '~', which no character set
  // in kTexts holds, so they fail the character check.
  for (const char16_t* t = AssetText(id); *t; ++t) s += *t < 128 ? static_cast<char>(*t) : '~';
  return s;
}

// The length of the run of c at the start (or, with fromEnd, at the end) of s.
int RunLength(const std::string& s, char c, bool fromEnd, int skip = 0) {
  // skip steps over that many characters first; with fromEnd counting starts at index size - 1 -
  // skip and moves left.
  int n = 0;
  if (fromEnd) {
    for (int i = static_cast<int>(s.size()) - 1 - skip; i >= 0 && s[i] == c; --i) ++n;
  } else {
    for (std::size_t i = skip; i < s.size() && s[i] == c; ++i) ++n;
  }
  return n;
}

const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct TextCase {
  AssetId id;
  int length;
  std::string characters;
};

const TextCase kTexts[] = {
    {AssetId::CreditLine1, 13, kCapitals + " "},
    {AssetId::CreditLine2, 13, kCapitals + " "},
    {AssetId::CreditLine3, 21, kCapitals + " .:"},
    {AssetId::CreditLine4, 9, kCapitals + " .:"},
    {AssetId::CreditLine5, 14, kCapitals + " .:"},
    {AssetId::CreditLine6, 19, kCapitals + " :0123456789"},
    {AssetId::TubeText, 601, kCapitals + "019 !',."},
    {AssetId::BigText, 3765, kCapitals + "12 !'(),-.:?@"},
    {AssetId::ScrollinesText, 503, kCapitals + " !."},
};

TEST(TextAssets, UTF16WithoutMarkOrEndingZeroOfTheirFixedLengthAndCharacters) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(AssetFileName(c.id));
    const Asset a = GetAsset(c.id);
    ASSERT_EQ(a.size, 2u * c.length) << "file bytes";
    EXPECT_EQ(AssetTextLength(c.id), c.length);
    // Every odd byte is zero: little-endian UTF-16 holding only codes below 256.
    for (std::size_t i = 1; i < a.size; i += 2) ASSERT_EQ(a.data[i], 0) << "high byte at " << i;
    const std::string text = Ascii(c.id);
    for (char ch : text)
      EXPECT_NE(c.characters.find(ch), std::string::npos) << "character '" << ch << "'";
    // Only the credit lines are shorter than 30; the scroll texts keep their padding runs.
    if (c.length < 30) {  // a credit line is centred by its length: no stray spaces
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
    }
  }
}

TEST(TextAssets, CreditLinesFollowTheirRoles) {
  const std::string code = Ascii(AssetId::CreditLine3), gfx = Ascii(AssetId::CreditLine4);
  const std::string music = Ascii(AssetId::CreditLine5), released = Ascii(AssetId::CreditLine6);
  // rfind(p, 0) gives 0 only when the line begins with p.
  EXPECT_EQ(code.rfind("CODE: ", 0), 0u);
  EXPECT_EQ(gfx.rfind("GFX: ", 0), 0u);
  EXPECT_EQ(music.rfind("MUSIC: ", 0), 0u);
  EXPECT_EQ(released.rfind("RELEASED: ", 0), 0u);
  // The released line ends with a space and four digits.
  EXPECT_EQ(released.substr(released.size() - 5), " 1990");
  const std::string kind = Ascii(AssetId::CreditLine2);
  EXPECT_EQ(std::count(kind.begin(), kind.end(), ' '), 1) << "two words";
  // Only the prefixes carry a colon.
  for (const std::string* line : {&code, &gfx, &music, &released})
    EXPECT_EQ(std::count(line->begin(), line->end(), ':'), 1) << *line;
}

TEST(TextAssets, ScrollTextsBeginAndEndWithTheirFixedRuns) {
  const std::string tube = Ascii(AssetId::TubeText);
  EXPECT_EQ(RunLength(tube, ' ', false), 2);
  EXPECT_EQ(RunLength(tube, ' ', true), 80);

  const std::string big = Ascii(AssetId::BigText);
  EXPECT_EQ(RunLength(big, ' ', false), 15);
  // The ten '@' start right after the 15 leading spaces.
  EXPECT_EQ(RunLength(big, '@', false, 15), 10);
  EXPECT_EQ(RunLength(big, ' ', true), 11);
  EXPECT_EQ(RunLength(big, '@', true, 11), 11);
  EXPECT_EQ(std::count(big.begin(), big.end(), '@'), 22) << "one more inside";
  // Drops 15 spaces and 10 '@' at the front (25) and 11 '@' and 11 spaces at the end (22): 47
  // characters in all.
  const std::string inner = big.substr(25, big.size() - 47);
  EXPECT_EQ(std::count(inner.begin(), inner.end(), '@'), 1);

  const std::string lines = Ascii(AssetId::ScrollinesText);
  EXPECT_EQ(RunLength(lines, ' ', false), 36);
  EXPECT_EQ(RunLength(lines, ' ', true), 22);
  // Thirty-six dots come right before the 22 trailing spaces.
  EXPECT_EQ(RunLength(lines, '.', true, 22), 36);
}

}  // namespace
