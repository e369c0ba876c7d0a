// The tools' one WAV writer: the header fields a player reads, for both sample sizes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "wav_writer.h"

namespace {

// Reads an unsigned little-endian field of `bytes` bytes at offset `at` by starting from the last
// byte and shifting each earlier one in below it; bytes 0x34, 0x12 give 0x1234.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// Keeps the rate, sample size and sample count next to the encoded buffer, so each expected header
// field can be derived from them.
struct Encoded {
  std::vector<std::uint8_t> wav;
  std::uint32_t rate, bits, samples;
};

TEST(WavWriter, HeaderFieldsFollowRateSizeAndSampleCount) {
  std::vector<Encoded> cases;
  // Counts 0, 1 and 1887 cover an empty data chunk, a single sample and a longer run.
  for (std::uint32_t n : {0u, 1u, 1887u}) {
    cases.push_back({EncodeWav8(std::vector<std::uint8_t>(n, 128), 44100), 44100, 8, n});
    cases.push_back({EncodeWav16(std::vector<std::int16_t>(n, -2), 22050), 22050, 16, n});
  }
  for (const Encoded& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.samples) + " samples");
    // Data chunk size in bytes: 1887 samples at 16 bits give 3774, so the file is 3818 bytes.
    const std::uint32_t data = c.samples * c.bits / 8;
    ASSERT_EQ(c.wav.size(), 44 + data);
    EXPECT_EQ(std::string(c.wav.begin(), c.wav.begin() + 4), "RIFF");
    // The RIFF size counts everything after its own 8 bytes, the other 36 header bytes plus the
    // data.
    EXPECT_EQ(Le(c.wav, 4, 4), 36 + data);
    EXPECT_EQ(std::string(c.wav.begin() + 8, c.wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(c.wav, 16, 4), 16u);
    EXPECT_EQ(Le(c.wav, 20, 2), 1u) << "PCM";
    EXPECT_EQ(Le(c.wav, 22, 2), 1u) << "mono";
    EXPECT_EQ(Le(c.wav, 24, 4), c.rate);
    // For mono, 22050 Hz at 16 bits gives 44100 bytes per second.
    EXPECT_EQ(Le(c.wav, 28, 4), c.rate * c.bits / 8) << "bytes per second";
    EXPECT_EQ(Le(c.wav, 32, 2), c.bits / 8) << "block align";
    EXPECT_EQ(Le(c.wav, 34, 2), c.bits);
    EXPECT_EQ(std::string(c.wav.begin() + 36, c.wav.begin() + 40), "data");
    EXPECT_EQ(Le(c.wav, 40, 4), data);
  }
}

TEST(WavWriter, SixteenBitSamplesAreLittleEndianInTheWrittenFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("wav_writer_test_" + std::to_string(getpid()) + ".wav");
  // Two 16-bit samples after the 44-byte header make the 48 bytes checked below.
  ASSERT_TRUE(WriteWav16(path.string(), {0x1234, -2}, 44100));
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(path);
  ASSERT_EQ(file.size(), 48u);
  EXPECT_EQ(file, EncodeWav16({0x1234, -2}, 44100));
  EXPECT_EQ(Le(file, 44, 2), 0x1234u);
  // The sample -2 is stored in two's complement, so it reads back as 0xFFFE.
  EXPECT_EQ(Le(file, 46, 2), 0xFFFEu);
  // A path inside a folder that does not exist must make the write report failure.
  EXPECT_FALSE(WriteWav16((path.parent_path() / "no-such-dir" / "x.wav").string(), {0}, 44100));
}

}  // namespace
