/*
 * Walks the sample bytes blockAlign at a time, so a trailing partial frame is dropped and channels
 * past the second are ignored. Left is channel 0, and right is channel 1, or channel 0 again for
 * mono.
 */
#include "audio/wav_frames.h"

#include <cstdint>

namespace {

float SampleAt(const WavSound& wav, const std::uint8_t* frame, int channel) {
  // 8-bit samples are centred on 128, so 0 gives -1.0 and 128 gives 0.
  if (wav.bitsPerSample == 8) return (static_cast<float>(frame[channel]) - 128.0f) / 128.0f;
  const auto value = static_cast<std::int16_t>(frame[2 * channel] | (frame[2 * channel + 1] << 8));
  return static_cast<float>(value) / 32768.0f;
}

}  // namespace

std::vector<float> WavToStereoFrames(const WavSound& wav) {
  std::vector<float> stereo;
  if (wav.blockAlign <= 0 || (wav.bitsPerSample != 8 && wav.bitsPerSample != 16)) return stereo;
  const std::size_t frames = wav.sampleBytes / static_cast<std::size_t>(wav.blockAlign);
  stereo.reserve(2 * frames);
  const int right = wav.channels > 1 ? 1 : 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::uint8_t* frame = wav.samples + f * static_cast<std::size_t>(wav.blockAlign);
    stereo.push_back(SampleAt(wav, frame, 0));
    stereo.push_back(SampleAt(wav, frame, right));
  }
  return stereo;
}
