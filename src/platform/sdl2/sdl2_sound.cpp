// The sound output on SDL2: one audio device (float stereo) playing the music
// with the numbered sounds mixed over it (audio/mixer.h). The device is open while
// the music plays or the sound system is started; without a device every call
// is silent.
#include <atomic>
#include <cstring>
#include <vector>

#include "audio/mixer.h"
#include "audio/wav_frames.h"
#include "pixels/wav.h"
#include "platform/sdl2/sdl2_internal.h"
#include "platform/sound.h"

namespace {

constexpr int kSampleRate = kMusicSampleRate;
constexpr int kBufferFrames = 1024;

struct SoundOutput {
  SDL_AudioDeviceID device = 0;
  int rate = kSampleRate;
  bool started = false;  // StartSoundSystem asked for the device
  MusicRenderer music = nullptr;
  // The frames the music gave the device last: about what the device holds unheard.
  std::atomic<int> musicQueued{0};
  Mixer mixer;  // its sounds at the device's rate
};
SoundOutput g_sound;

// Runs on SDL's audio thread, under the device's lock.
void Mix(void*, Uint8* stream, int bytes) {
  float* out = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  if (g_sound.music) {
    g_sound.music(out, frames);
    g_sound.musicQueued.store(frames);
  }
  MixerAdd(g_sound.mixer, out, frames, g_sound.rate);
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

// Float stereo at the file's rate (audio/wav_frames.h) to the device's rate, by
// SDL's own resampler.
bool Resample(std::vector<float>& frames, int rate) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 2, rate, AUDIO_F32SYS, 2, g_sound.rate) < 0)
    return false;
  if (!cvt.needed) return true;
  const std::size_t bytes = frames.size() * sizeof(float);
  std::vector<Uint8> buffer(bytes * static_cast<std::size_t>(cvt.len_mult));
  std::memcpy(buffer.data(), frames.data(), bytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  frames.assign(reinterpret_cast<const float*>(buffer.data()),
                reinterpret_cast<const float*>(buffer.data()) + cvt.len_cvt / sizeof(float));
  return true;
}

}  // namespace

bool StartSoundSystem() {
  g_sound.started = true;
  return OpenDevice();
}

bool LoadSoundFromWav(int number, const std::uint8_t* data, std::size_t size) {
  std::vector<float> frames;
  WavSound wav;
  bool loaded = g_sound.device && ParseWav(data, size, wav);
  if (loaded) {
    frames = WavToStereoFrames(wav);
    loaded = Resample(frames, wav.samplesPerSecond);
    if (!loaded) frames.clear();
  }
  if (g_sound.device) SDL_LockAudioDevice(g_sound.device);
  const bool valid = MixerLoad(g_sound.mixer, number, std::move(frames), g_sound.rate);
  if (g_sound.device) SDL_UnlockAudioDevice(g_sound.device);
  return valid && loaded;
}

void StartSound(int number) {
  if (!g_sound.device) return;
  SDL_LockAudioDevice(g_sound.device);
  MixerStart(g_sound.mixer, number);
  SDL_UnlockAudioDevice(g_sound.device);
}

void SetMusicRenderer(MusicRenderer renderer) {
  if (renderer && !OpenDevice()) return;
  if (g_sound.device) SDL_LockAudioDevice(g_sound.device);
  g_sound.music = renderer;
  if (g_sound.device) SDL_UnlockAudioDevice(g_sound.device);
  CloseDeviceWhenUnused();
}

std::uint64_t MusicFramesQueued() { return static_cast<std::uint64_t>(g_sound.musicQueued.load()); }

void ReleaseSoundSystem() {
  if (g_sound.device) SDL_CloseAudioDevice(g_sound.device);
  g_sound.device = 0;
  g_sound.music = nullptr;
  g_sound.started = false;
  MixerClear(g_sound.mixer);
}
