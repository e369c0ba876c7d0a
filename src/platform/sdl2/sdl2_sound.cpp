// The sound output on SDL2: one audio device (float stereo) mixing the music
// and the numbered sounds. A start plays a sound once from its first sample,
// and starting a sound that still plays restarts it. The device is open while
// the music plays or the sound system is started; without a device every call
// is silent.
#include <cstring>
#include <vector>

#include "pixels/wav.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/sound.h"

namespace {

constexpr int kMaxSounds = 256;
constexpr int kSampleRate = kMusicSampleRate;
constexpr int kBufferFrames = 1024;

struct LoadedSound {
  std::vector<float> frames;  // stereo at the device's rate
  std::size_t position = 0;   // in floats
  bool playing = false;
};

struct SoundOutput {
  SDL_AudioDeviceID device = 0;
  int rate = kSampleRate;
  bool started = false;  // StartSoundSystem asked for the device
  MusicRenderer music = nullptr;
  LoadedSound sounds[kMaxSounds];
};
SoundOutput g_sound;

// Runs on SDL's audio thread, under the device's lock.
void Mix(void*, Uint8* stream, int bytes) {
  float* out = reinterpret_cast<float*>(stream);
  const int floats = bytes / static_cast<int>(sizeof(float));
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  if (g_sound.music) g_sound.music(out, floats / 2);
  for (LoadedSound& sound : g_sound.sounds) {
    if (!sound.playing) continue;
    const std::size_t left = sound.frames.size() - sound.position;
    const std::size_t count = left < static_cast<std::size_t>(floats) ? left : floats;
    for (std::size_t i = 0; i < count; ++i) out[i] += sound.frames[sound.position + i];
    sound.position += count;
    if (sound.position >= sound.frames.size()) sound.playing = false;
  }
}

bool OpenDevice() {
  if (g_sound.device) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = Mix;
  // SDL converts to whatever the hardware takes; the mixer always sees float
  // stereo at the rate asked for.
  g_sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_sound.device) return false;
  g_sound.rate = have.freq;
  SDL_PauseAudioDevice(g_sound.device, 0);
  return true;
}

// Closes the device once neither the music nor the sound system needs it, so
// that each phase's sound is one stream of its own.
void CloseDeviceWhenUnused() {
  if (!g_sound.device || g_sound.started || g_sound.music) return;
  SDL_CloseAudioDevice(g_sound.device);
  g_sound.device = 0;
}

// A WAV's samples as float stereo at the device's rate.
bool Convert(const WavSound& wav, std::vector<float>& frames) {
  const SDL_AudioFormat format = wav.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(wav.channels), wav.samplesPerSecond,
                        AUDIO_F32SYS, 2, g_sound.rate) < 0)
    return false;
  std::vector<Uint8> buffer(wav.sampleBytes * static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), wav.samples, wav.sampleBytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(wav.sampleBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
  const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
  frames.assign(reinterpret_cast<const float*>(buffer.data()),
                reinterpret_cast<const float*>(buffer.data()) + bytes / sizeof(float));
  return true;
}

bool ValidNumber(int number) { return number >= 0 && number < kMaxSounds; }

}  // namespace

bool StartSoundSystem() {
  g_sound.started = true;
  return OpenDevice();
}

bool LoadSoundFromWav(int number, const std::uint8_t* data, std::size_t size) {
  if (!ValidNumber(number)) return false;
  std::vector<float> frames;
  WavSound wav;
  const bool loaded = g_sound.device && ParseWav(data, size, wav) && Convert(wav, frames);
  if (g_sound.device) SDL_LockAudioDevice(g_sound.device);
  g_sound.sounds[number] = LoadedSound{std::move(frames), 0, false};
  if (g_sound.device) SDL_UnlockAudioDevice(g_sound.device);
  return loaded;
}

void StartSound(int number) {
  if (!ValidNumber(number) || !g_sound.device) return;
  SDL_LockAudioDevice(g_sound.device);
  LoadedSound& sound = g_sound.sounds[number];
  // From the first sample, whether it still plays or not: a sound never overlaps itself.
  sound.position = 0;
  sound.playing = !sound.frames.empty();
  SDL_UnlockAudioDevice(g_sound.device);
}

void SetMusicRenderer(MusicRenderer renderer) {
  if (renderer && !OpenDevice()) return;
  if (g_sound.device) SDL_LockAudioDevice(g_sound.device);
  g_sound.music = renderer;
  if (g_sound.device) SDL_UnlockAudioDevice(g_sound.device);
  CloseDeviceWhenUnused();
}

void ReleaseSoundSystem() {
  if (g_sound.device) SDL_CloseAudioDevice(g_sound.device);
  g_sound.device = 0;
  g_sound.music = nullptr;
  g_sound.started = false;
  for (LoadedSound& sound : g_sound.sounds) sound = LoadedSound{};
}
