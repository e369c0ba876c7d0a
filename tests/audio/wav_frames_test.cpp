/*
 * Tests that WavToStereoFrames turns 8-bit and 16-bit PCM into interleaved left/right floats,
 * copies a mono sample to both sides, and returns an empty result for a format it cannot read. Pcm
 * builds each WavSound from bytes.data(), so the byte vector must outlive every conversion made
 * from it.
 */
#include "audio/wav_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// blockAlign is derived as channels * bits / 8, so 16-bit stereo gives 4 and 8-bit mono gives 1;
// the rate is fixed because no case depends on it.
WavSound Pcm(int channels, int bits, const std::vector<std::uint8_t>& bytes) {
  WavSound wav;
  wav.channels = channels;
  wav.bitsPerSample = bits;
  wav.samplesPerSecond = 44100;
  wav.blockAlign = channels * bits / 8;
  wav.samples = bytes.data();
  wav.sampleBytes = bytes.size();
  return wav;
}

TEST(WavFrames, EightBitMonoGoesToBothSides) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x80, 0xFF, 0x40};
  // 8-bit samples are unsigned, (byte - 128) / 128: 0x00 gives -1, 0x80 gives 0, 0xFF gives
  // 127/128 and 0x40 gives -64/128 = -0.5. All four values are exact floats, so EXPECT_EQ can
  // compare them.
  const std::vector<float> expected = {-1.0f,        -1.0f,        0.0f,  0.0f,
                                       127 / 128.0f, 127 / 128.0f, -0.5f, -0.5f};
  EXPECT_EQ(WavToStereoFrames(Pcm(1, 8, bytes)), expected);
}

TEST(WavFrames, SixteenBitStereoKeepsItsSidesApart) {
  // Little-endian signed frames: (-32768, 32767), (16384, -1).
  const std::vector<std::uint8_t> bytes = {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0xFF, 0xFF};
  // Each 16-bit value is divided by 32768: 16384 gives 0.5 and -1 gives -1/32768.
  const std::vector<float> expected = {-1.0f, 32767 / 32768.0f, 0.5f, -1 / 32768.0f};
  EXPECT_EQ(WavToStereoFrames(Pcm(2, 16, bytes)), expected);
}

TEST(WavFrames, SixteenBitMonoGoesToBothSides) {
  const std::vector<std::uint8_t> bytes = {0x00, 0xC0};  // -16384
  const std::vector<float> expected = {-0.5f, -0.5f};
  EXPECT_EQ(WavToStereoFrames(Pcm(1, 16, bytes)), expected);
}

TEST(WavFrames, AnUnreadableFormatGivesNothing) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  WavSound wav = Pcm(1, 8, bytes);
  // A width of 24 bits is not read.
  wav.bitsPerSample = 24;
  EXPECT_TRUE(WavToStereoFrames(wav).empty());
  wav = Pcm(1, 8, bytes);
  // A zero block size also yields nothing rather than an endless or divided-by-zero walk.
  wav.blockAlign = 0;
  EXPECT_TRUE(WavToStereoFrames(wav).empty());
}

}  // namespace
