/*
 * Builds little-endian RIFF/WAVE files in memory from chunk helpers and hands them to ParseWav.
 * The tests check the format fields it reports and that its sample pointer and length stay inside
 * the input. They also check that malformed or truncated input is refused and leaves the output
 * unchanged. Riff wraps chunks made by Chunk, and the "fmt " bodies come from Format. InBounds
 * checks each successful parse against the very buffer it read. The last test parses two built
 * assets and skips when an asset has no bytes.
 */
#include "pixels/wav.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/assets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, the little-endian order RIFF uses; only the low 16 bits of v are
// kept.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A chunk is a four-byte tag, a 32-bit body size that leaves out the pad, the body, and one zero
// pad byte when the body is odd unless pad is false. For example, a 3-byte body gives 4 + 4 + 3 +
// 1 = 12 bytes.
Bytes Chunk(const char* tag, const Bytes& body, bool pad = true) {
  Bytes b;
  PutTag(b, tag);
  Put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (pad && body.size() % 2 == 1) b.push_back(0);
  return b;
}

// A blockAlign of -1 derives it as channels * bits / 8, so 16-bit stereo gives 2 * 16 / 8 = 4.
// Passing it explicitly lets a case make it disagree with the other fields. The byte rate is the
// rate times that alignment.
Bytes Format(unsigned tag = 1, unsigned channels = 1, std::uint32_t rate = 44100, unsigned bits = 8,
             int blockAlign = -1) {
  const unsigned align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * align);
  Put16(f, align);
  Put16(f, bits);
  return f;
}

// The RIFF size counts "WAVE" and every chunk after it, but not the eight-byte RIFF header itself.
Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  PutTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  PutTag(b, "RIFF");
  Put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

const Bytes kSamples = {0x80, 0x90, 0xA0, 0x70, 0x60};

// True only when the whole reported sample range lies within file.
bool InBounds(const Bytes& file, const WavSound& w) {
  return w.samples >= file.data() && w.samples + w.sampleBytes <= file.data() + file.size();
}

TEST(ParseWav, ReadsFormatAndSamples) {
  struct Case {
    const char* name;
    Bytes file;
    int channels, bits;
    std::size_t sampleBytes;
  };
  const Bytes list = Chunk("LIST", Bytes{1, 2, 3});  // odd size, padded
  // In the stereo case, 10 data bytes with a 4-byte block hold two whole frames, hence 8 sample
  // bytes.
  const Case cases[] = {
      {"plain 8-bit mono", Riff({Chunk("fmt ", Format()), Chunk("data", kSamples)}), 1, 8, 5},
      {"other chunks first", Riff({list, Chunk("fmt ", Format()), list, Chunk("data", kSamples)}),
       1, 8, 5},
      {"data before fmt", Riff({Chunk("data", kSamples), Chunk("fmt ", Format())}), 1, 8, 5},
      {"16-bit stereo, partial frame dropped",
       Riff({Chunk("fmt ", Format(1, 2, 22050, 16)), Chunk("data", Bytes(10, 0))}), 2, 16, 8},
      {"unpadded odd data at the end",
       Riff({Chunk("fmt ", Format()), Chunk("data", kSamples, false)}), 1, 8, 5},
  };
  for (const Case& c : cases) {
    WavSound w;
    ASSERT_TRUE(ParseWav(c.file.data(), c.file.size(), w)) << c.name;
    EXPECT_EQ(w.channels, c.channels) << c.name;
    EXPECT_EQ(w.bitsPerSample, c.bits) << c.name;
    EXPECT_EQ(w.sampleBytes, c.sampleBytes) << c.name;
    EXPECT_TRUE(InBounds(c.file, w)) << c.name;
    // Only the 8-bit cases carry kSamples, whose second byte is 0x90.
    if (c.bits == 8) {
      EXPECT_EQ(w.samples[1], 0x90) << c.name;
    }
  }
}

TEST(ParseWav, RefusesMalformedFiles) {
  Bytes riffTooLong = Riff({Chunk("fmt ", Format()), Chunk("data", kSamples)});
  // Byte 4 is the low byte of the RIFF size, so adding 4 claims more bytes than the buffer holds.
  riffTooLong[4] += 4;
  Bytes dataTooLong = Riff({Chunk("fmt ", Format()), Chunk("data", kSamples)});
  // The 5-byte data body and its pad fill the last 6 bytes, so size - 10 is the low byte of the
  // data size. Raising it to 7 claims more than the 6 bytes left.
  dataTooLong[dataTooLong.size() - 6 - 4] += 2;  // the data chunk's size field
  Bytes hugeChunk = Riff({Chunk("fmt ", Format()), Chunk("data", kSamples)});
  // Setting all four size bytes to 0xFF gives 0xFFFFFFFF, far past any buffer here.
  for (int i = 0; i < 4; ++i) hugeChunk[hugeChunk.size() - 6 - 4 + i] = 0xFF;
  Bytes wrongForm = Riff({Chunk("fmt ", Format()), Chunk("data", kSamples)});
  // Byte 8 is the first letter of the form type that follows the RIFF size.
  wrongForm[8] = 'A';

  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"empty", {}},
      {"only the RIFF header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}},
      {"not WAVE", wrongForm},
      {"RIFF size past the end", riffTooLong},
      {"data chunk past the end", dataTooLong},
      {"chunk size near 4 GB", hugeChunk},
      {"no fmt", Riff({Chunk("data", kSamples)})},
      {"no data", Riff({Chunk("fmt ", Format())})},
      {"empty data", Riff({Chunk("fmt ", Format()), Chunk("data", {})})},
      {"short fmt", Riff({Chunk("fmt ", Bytes(14, 1)), Chunk("data", kSamples)})},
      {"not PCM", Riff({Chunk("fmt ", Format(3, 1, 44100, 32)), Chunk("data", kSamples)})},
      {"no channels", Riff({Chunk("fmt ", Format(1, 0)), Chunk("data", kSamples)})},
      {"12 bits", Riff({Chunk("fmt ", Format(1, 1, 44100, 12, 2)), Chunk("data", kSamples)})},
      {"block align wrong",
       Riff({Chunk("fmt ", Format(1, 2, 44100, 8, 1)), Chunk("data", kSamples)})},
      {"zero rate", Riff({Chunk("fmt ", Format(1, 1, 0)), Chunk("data", kSamples)})},
  };
  for (const Case& c : cases) {
    WavSound w;
    // This is a sentinel value: each refused case must leave the output as it was.
    w.channels = 99;
    EXPECT_FALSE(ParseWav(c.file.data(), c.file.size(), w)) << c.name;
    EXPECT_EQ(w.channels, 99) << c.name << ": output touched";
  }
  WavSound w;
  // A null pointer must be refused even when the size is nonzero.
  EXPECT_FALSE(ParseWav(nullptr, 100, w));
}

TEST(ParseWav, EveryTruncationIsRefusedOrStaysInBounds) {
  const Bytes full =
      Riff({Chunk("LIST", Bytes{1, 2, 3}), Chunk("fmt ", Format()), Chunk("data", kSamples)});
  // Every prefix shorter than the whole file is tried, starting from zero bytes.
  for (std::size_t n = 0; n < full.size(); ++n) {
    // A copy of exactly n bytes, so a sanitizer sees any read past it.
    const Bytes prefix(full.begin(), full.begin() + static_cast<long>(n));
    WavSound w;
    if (ParseWav(prefix.data(), prefix.size(), w)) {
      EXPECT_TRUE(InBounds(prefix, w)) << n;
    }
  }
}

TEST(ParseWav, TheDriveSoundsAreEightBitMonoAt44100) {
  struct Case {
    AssetId id;
    std::size_t samples;
  };
  for (const Case c : {Case{AssetId::DriveSound, 12034}, Case{AssetId::StepClick, 1887}}) {
    const Asset a = GetAsset(c.id);
    if (a.size == 0) GTEST_SKIP() << AssetFileName(c.id) << " is not built yet";
    WavSound w;
    ASSERT_TRUE(ParseWav(a.data, a.size, w)) << AssetFileName(c.id);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bitsPerSample, 8);
    EXPECT_EQ(w.samplesPerSecond, 44100);
    EXPECT_EQ(w.sampleBytes, c.samples);
  }
}

}  // namespace
