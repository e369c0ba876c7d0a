// The sound layer on DirectSound: one secondary buffer per sound number. A
// start plays the buffer once from its first sample, so starting a sound that
// still plays restarts it; different buffers mix. Without a device every call
// is silent.
// windows.h comes first: the other two build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <cstring>

#include "pixels/wav.h"
#include "platform/sound.h"

namespace {

constexpr int kMaxSounds = 256;

struct LoadedSound {
  IDirectSoundBuffer* buffer = nullptr;
  WavSound wav;  // points into the caller's bytes, which stay valid for the run
};

struct SoundSystem {
  bool tried = false;
  IDirectSound8* device = nullptr;
  LoadedSound sounds[kMaxSounds];
};
SoundSystem g_sound;

bool ValidNumber(int number) { return number >= 0 && number < kMaxSounds; }

void ReleaseSound(LoadedSound& sound) {
  if (sound.buffer) {
    sound.buffer->Stop();
    sound.buffer->Release();
  }
  sound = LoadedSound{};
}

bool FillBuffer(IDirectSoundBuffer* buffer, const WavSound& wav) {
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0, secondBytes = 0;
  if (FAILED(buffer->Lock(0, static_cast<DWORD>(wav.sampleBytes), &first, &firstBytes, &second,
                          &secondBytes, 0)))
    return false;
  std::memcpy(first, wav.samples, firstBytes);
  if (second) std::memcpy(second, wav.samples + firstBytes, secondBytes);
  buffer->Unlock(first, firstBytes, second, secondBytes);
  return true;
}

}  // namespace

bool StartSoundSystem() {
  if (g_sound.device) return true;
  if (g_sound.tried) return false;  // no device: stay silent without asking again
  g_sound.tried = true;
  if (FAILED(DirectSoundCreate8(nullptr, &g_sound.device, nullptr))) {
    g_sound.device = nullptr;
    return false;
  }
  // The desktop as the cooperative window, with global-focus buffers: the
  // sounds play whichever window is in front.
  if (FAILED(g_sound.device->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY))) {
    g_sound.device->Release();
    g_sound.device = nullptr;
    return false;
  }
  return true;
}

bool LoadSoundFromWav(int number, const std::uint8_t* data, std::size_t size) {
  if (!ValidNumber(number)) return false;
  ReleaseSound(g_sound.sounds[number]);
  WavSound wav;
  if (!ParseWav(data, size, wav) || !g_sound.device) return false;
  if (wav.sampleBytes > DSBSIZE_MAX) return false;

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(wav.channels);
  format.nSamplesPerSec = static_cast<DWORD>(wav.samplesPerSecond);
  format.wBitsPerSample = static_cast<WORD>(wav.bitsPerSample);
  format.nBlockAlign = static_cast<WORD>(wav.blockAlign);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

  // Very short sounds get a buffer of the smallest size, padded with silence.
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes =
      static_cast<DWORD>(wav.sampleBytes < DSBSIZE_MIN ? DSBSIZE_MIN : wav.sampleBytes);
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(g_sound.device->CreateSoundBuffer(&desc, &buffer, nullptr))) return false;
  if (desc.dwBufferBytes > wav.sampleBytes) {
    void* p = nullptr;
    DWORD bytes = 0;
    if (SUCCEEDED(buffer->Lock(0, 0, &p, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
      std::memset(p, wav.bitsPerSample == 8 ? 0x80 : 0, bytes);
      buffer->Unlock(p, bytes, nullptr, 0);
    }
  }
  if (!FillBuffer(buffer, wav)) {
    buffer->Release();
    return false;
  }
  g_sound.sounds[number] = LoadedSound{buffer, wav};
  return true;
}

void StartSound(int number) {
  if (!ValidNumber(number)) return;
  LoadedSound& sound = g_sound.sounds[number];
  if (!sound.buffer) return;
  DWORD status = 0;
  if (SUCCEEDED(sound.buffer->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST) != 0) {
    if (FAILED(sound.buffer->Restore()) || !FillBuffer(sound.buffer, sound.wav)) return;
  }
  // From the first sample, whether it still plays or not: a sound never overlaps itself.
  sound.buffer->Stop();
  sound.buffer->SetCurrentPosition(0);
  sound.buffer->Play(0, 0, 0);
}

void ReleaseSoundSystem() {
  for (LoadedSound& sound : g_sound.sounds) ReleaseSound(sound);
  if (g_sound.device) g_sound.device->Release();
  g_sound.device = nullptr;
}
