// Numbered sounds for the browser: decoded from their WAV bytes once, at their own
// rate, then mixed into the page's sound output (web_audio.cpp) next to the music
// (audio/mixer.h). The page's one output runs from the first key or click on, so
// starting the system only lets the sounds through.
#include <utility>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_frames.h"
#include "pixels/wav.h"
#include "platform/sound.h"
#include "platform/web/web_sounds.h"

namespace {

bool g_started = false;
Mixer g_mixer;

}  // namespace

bool StartSoundSystem() {
  g_started = true;
  return true;
}

bool LoadSoundFromWav(int number, const std::uint8_t* data, std::size_t size) {
  WavSound wav;
  if (!ParseWav(data, size, wav)) return false;
  std::vector<float> frames = WavToStereoFrames(wav);
  return !frames.empty() && MixerLoad(g_mixer, number, std::move(frames), wav.samplesPerSecond);
}

void StartSound(int number) { MixerStart(g_mixer, number); }

void ReleaseSoundSystem() {
  MixerClear(g_mixer);
  g_started = false;
}

void MixSounds(float* stereo, int frames, int outputRate) {
  if (g_started) MixerAdd(g_mixer, stereo, frames, outputRate);
}
