/*
 * Keeps a fixed array of sounds. MixerLoad stores a sound stopped, and MixerStart rewinds it and
 * arms it only when it has frames and a positive rate. MixerAdd sums every playing sound into the
 * caller's buffer and stops each one once its position passes its last frame.
 */
#include "audio/mixer.h"

#include <utility>

namespace {

bool ValidNumber(int number) { return number >= 0 && number < kMixerSounds; }

}  // namespace

bool MixerLoad(Mixer& mixer, int number, std::vector<float> frames, int rate) {
  if (!ValidNumber(number)) return false;
  mixer.sounds[number] = MixerSound{std::move(frames), rate, 0, false};
  return true;
}

void MixerStart(Mixer& mixer, int number) {
  if (!ValidNumber(number)) return;
  MixerSound& sound = mixer.sounds[number];
  sound.position = 0;
  sound.playing = !sound.frames.empty() && sound.rate > 0;
}

void MixerClear(Mixer& mixer) {
  for (MixerSound& sound : mixer.sounds) sound = MixerSound{};
}

void MixerAdd(Mixer& mixer, float* stereo, int count, int outputRate) {
  if (outputRate <= 0) return;
  for (MixerSound& sound : mixer.sounds) {
    if (!sound.playing) continue;
    // For example, a 22050 Hz sound mixed into 44100 Hz output steps 0.5 a frame, so each of its
    // frames is added twice.
    const double step = static_cast<double>(sound.rate) / outputRate;
    const std::size_t length = sound.frames.size() / 2;
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(sound.position);
      if (at >= length) break;
      stereo[2 * i] += sound.frames[2 * at];
      stereo[2 * i + 1] += sound.frames[2 * at + 1];
      sound.position += step;
    }
    if (static_cast<std::size_t>(sound.position) >= length) sound.playing = false;
  }
}
