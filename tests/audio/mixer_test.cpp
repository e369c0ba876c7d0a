/*
 * Tests the mixer's numbered sound slots: MixerLoad stores a stereo float sound with its rate,
 * MixerStart plays it from its first frame, and MixerAdd adds each playing sound into an
 * interleaved stereo block, holding frames to match the output rate. Ramp sounds let each output
 * sample show which frame produced it, and MixLeft checks the right side mirrors the left.
 */
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sound whose frame i is (i + 1, -(i + 1)): every output sample names the frame it came from.
std::vector<float> Ramp(int frames) {
  std::vector<float> stereo;
  for (int i = 0; i < frames; ++i) {
    stereo.push_back(float(i + 1));
    stereo.push_back(-float(i + 1));
  }
  return stereo;
}

// The left side of `count` output frames mixed over silence.
std::vector<float> MixLeft(Mixer& mixer, int count, int rate) {
  std::vector<float> block(2 * count, 0.0f);
  MixerAdd(mixer, block.data(), count, rate);
  std::vector<float> left;
  for (int i = 0; i < count; ++i) {
    // Ramp's right channel is minus its left, so this catches swapped or misaligned channels.
    EXPECT_EQ(block[2 * i + 1], -block[2 * i]) << "frame " << i;
    left.push_back(block[2 * i]);
  }
  return left;
}

TEST(Mixer, PlaysOnceFromTheFirstFrameAcrossBlocks) {
  Mixer mixer;
  ASSERT_TRUE(MixerLoad(mixer, 3, Ramp(5), 48000));
  EXPECT_EQ(MixLeft(mixer, 3, 48000), (std::vector<float>{0, 0, 0}));  // not started
  MixerStart(mixer, 3);
  EXPECT_EQ(MixLeft(mixer, 3, 48000), (std::vector<float>{1, 2, 3}));
  // Frames 4 and 5 end the sound; the third output frame gets nothing and the slot stops playing.
  EXPECT_EQ(MixLeft(mixer, 3, 48000), (std::vector<float>{4, 5, 0}));
  EXPECT_FALSE(mixer.sounds[3].playing);
  EXPECT_EQ(MixLeft(mixer, 3, 48000), (std::vector<float>{0, 0, 0}));
}

TEST(Mixer, AddsOverWhatTheBlockHoldsAndSoundsAddUp) {
  Mixer mixer;
  MixerLoad(mixer, 0, Ramp(2), 48000);
  MixerLoad(mixer, 255, Ramp(3), 48000);
  MixerStart(mixer, 0);
  MixerStart(mixer, 255);
  std::vector<float> block = {0.5f, 0.25f, 0.5f, 0.25f, 0.5f, 0.25f};  // the music, say
  MixerAdd(mixer, block.data(), 3, 48000);
  // Left: 0.5 + 1 + 1 = 2.5, 0.5 + 2 + 2 = 4.5, then 0.5 + 0 + 3 = 3.5 once sound 0's two frames
  // are spent.
  EXPECT_EQ(block, (std::vector<float>{2.5f, -1.75f, 4.5f, -3.75f, 3.5f, -2.75f}));
}

TEST(Mixer, StartingAPlayingSoundRestartsIt) {
  Mixer mixer;
  MixerLoad(mixer, 1, Ramp(4), 48000);
  MixerStart(mixer, 1);
  EXPECT_EQ(MixLeft(mixer, 2, 48000), (std::vector<float>{1, 2}));
  MixerStart(mixer, 1);
  EXPECT_EQ(MixLeft(mixer, 3, 48000), (std::vector<float>{1, 2, 3}));  // never overlapping
}

TEST(Mixer, ASoundAtAnotherRateHoldsEachFrameForItsShareOfTheOutput) {
  struct Case {
    int soundRate, outputRate;
    std::vector<float> left;
  };
  // Half the output rate holds each frame for two outputs; double the rate skips every other
  // frame, so the three frames give only 1 and 3.
  const Case cases[] = {
      {24000, 48000, {1, 1, 2, 2, 3, 3, 0}},
      {96000, 48000, {1, 3, 0, 0}},
      // 44.1 kHz into 48 kHz: output frame i shows frame floor(i * 0.91875).
      {44100, 48000, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12}},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    // Twelve frames at 44.1 kHz last about 13.06 output frames, so output 13 shows floor(13 *
    // 0.91875) = 11, value 12.
    MixerLoad(mixer, 7, Ramp(c.soundRate == 44100 ? 12 : 3), c.soundRate);
    MixerStart(mixer, 7);
    EXPECT_EQ(MixLeft(mixer, int(c.left.size()), c.outputRate), c.left) << c.soundRate;
  }
}

TEST(Mixer, NumbersOutsideItAndEmptySoundsAreRefusedQuietly) {
  Mixer mixer;
  EXPECT_FALSE(MixerLoad(mixer, -1, Ramp(2), 48000));
  EXPECT_FALSE(MixerLoad(mixer, kMixerSounds, Ramp(2), 48000));
  MixerStart(mixer, -1);
  MixerStart(mixer, kMixerSounds);
  MixerStart(mixer, 4);             // never loaded
  // A sound of rate 0 loads and starts but must add nothing.
  MixerLoad(mixer, 5, Ramp(2), 0);  // no rate
  MixerStart(mixer, 5);
  EXPECT_EQ(MixLeft(mixer, 2, 48000), (std::vector<float>{0, 0}));
  EXPECT_EQ(MixLeft(mixer, 2, 0), (std::vector<float>{0, 0}));  // no output rate
}

TEST(Mixer, ClearStopsAndForgetsEverySound) {
  Mixer mixer;
  MixerLoad(mixer, 2, Ramp(4), 48000);
  MixerStart(mixer, 2);
  MixerClear(mixer);
  // Restarting after clear plays nothing, so clear removes the loaded data as well as stopping
  // playback.
  MixerStart(mixer, 2);
  EXPECT_EQ(MixLeft(mixer, 2, 48000), (std::vector<float>{0, 0}));
}

}  // namespace
