// Numbered sounds for the browser: decoded from their WAV bytes once, then mixed
// into the page's sound output (web_audio.cpp) next to the music. The page's one
// output runs from the first key or click on, so starting the system only lets
// the sounds through.
#include <map>
#include <vector>

#include "pixels/wav.h"
#include "platform/sound.h"
#include "platform/web/web_sounds.h"

namespace {

struct Sound {
  std::vector<float> left, right;  // at the file's own rate
  int rate = 0;
  double position = 0;  // in source frames
  bool playing = false;
};

bool g_started = false;
std::map<int, Sound> g_sounds;

float SampleAt(const WavSound& wav, std::size_t frame, int channel) {
  const std::uint8_t* s = wav.samples + frame * wav.blockAlign;
  if (wav.bitsPerSample == 8) return (static_cast<float>(s[channel]) - 128.0f) / 128.0f;
  const auto value = static_cast<std::int16_t>(s[2 * channel] | (s[2 * channel + 1] << 8));
  return static_cast<float>(value) / 32768.0f;
}

}  // namespace

bool StartSoundSystem() {
  g_started = true;
  return true;
}

bool LoadSoundFromWav(int number, const std::uint8_t* data, std::size_t size) {
  WavSound wav;
  if (!ParseWav(data, size, wav) || wav.blockAlign <= 0 || wav.samplesPerSecond <= 0) return false;
  if (wav.bitsPerSample != 8 && wav.bitsPerSample != 16) return false;
  Sound sound;
  sound.rate = wav.samplesPerSecond;
  const std::size_t frames = wav.sampleBytes / static_cast<std::size_t>(wav.blockAlign);
  for (std::size_t f = 0; f < frames; ++f) {
    sound.left.push_back(SampleAt(wav, f, 0));
    sound.right.push_back(SampleAt(wav, f, wav.channels > 1 ? 1 : 0));
  }
  g_sounds[number] = std::move(sound);
  return true;
}

void StartSound(int number) {
  const auto it = g_sounds.find(number);
  if (it == g_sounds.end()) return;
  it->second.position = 0;
  it->second.playing = true;
}

void ReleaseSoundSystem() {
  g_sounds.clear();
  g_started = false;
}

void MixSounds(float* stereo, int frames, int outputRate) {
  if (!g_started || outputRate <= 0) return;
  for (auto& [number, sound] : g_sounds) {
    if (!sound.playing) continue;
    const double step = static_cast<double>(sound.rate) / outputRate;
    for (int i = 0; i < frames; ++i) {
      const auto at = static_cast<std::size_t>(sound.position);
      if (at >= sound.left.size()) {
        sound.playing = false;
        break;
      }
      stereo[2 * i] += sound.left[at];
      stereo[2 * i + 1] += sound.right[at];
      sound.position += step;
    }
  }
}
