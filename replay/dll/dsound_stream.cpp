#include "dsound_stream.h"

// windows.h, then mmsystem.h (WAVEFORMATEX), then dsound.h that uses it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
// clang-format on

#include <atomic>
#include <new>

namespace {

constexpr DWORD kRate = kDsoundStreamRate;
constexpr DWORD kAbandonWaitMs = 500;
constexpr DWORD kFrameBytes = 4;                              // 16-bit left, 16-bit right
constexpr DWORD kBufferBytes = kRate * kFrameBytes / 10 * 2;  // 200 ms of stereo frames
constexpr DWORD kPollMs = 10;
constexpr DWORD kLeadBytes = kRate * kFrameBytes / 10;  // keep about 100 ms queued
constexpr DWORD kStopWaitMs = 500;                      // longest wait for the thread to end

}  // namespace

struct DsoundStream {
  StreamFill fill;
  void* user;
  HANDLE thread = nullptr;
  HANDLE stop = nullptr;
  HANDLE finished = nullptr;  // set as the thread's last act in the library's code
  HANDLE park = nullptr;      // never set: where an abandoned thread waits to be ended
  std::atomic<bool> abandoned{false};
  std::atomic<bool> paused{false};
  std::atomic<uint64_t> played{0};
};

namespace {

// Writes `bytes` of fresh samples at byte offset `at` of the ring.
bool WriteRing(IDirectSoundBuffer* buffer, DsoundStream* s, DWORD at, DWORD bytes) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  HRESULT hr = buffer->Lock(at, bytes, &p1, &n1, &p2, &n2, 0);
  if (hr == DSERR_BUFFERLOST) {
    buffer->Restore();
    hr = buffer->Lock(at, bytes, &p1, &n1, &p2, &n2, 0);
  }
  if (FAILED(hr)) return false;
  if (p1) s->fill(s->user, static_cast<int16_t*>(p1), n1 / kFrameBytes);
  if (p2) s->fill(s->user, static_cast<int16_t*>(p2), n2 / kFrameBytes);
  buffer->Unlock(p1, n1, p2, n2);
  return true;
}

void Run(DsoundStream* s) {
  IDirectSound8* device = nullptr;
  if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr))) return;
  HWND window = GetForegroundWindow();
  if (!window) window = GetDesktopWindow();
  device->SetCooperativeLevel(window, DSSCL_PRIORITY);

  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = kFrameBytes;
  format.nAvgBytesPerSec = kRate * kFrameBytes;
  DSBUFFERDESC desc = {};
  desc.dwSize = sizeof desc;
  // Global focus: the sound goes on whichever window is active.
  desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
  desc.dwBufferBytes = kBufferBytes;
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device->CreateSoundBuffer(&desc, &buffer, nullptr))) {
    device->Release();
    return;
  }

  DWORD written = kLeadBytes;                         // end of the data queued so far
  uint64_t written_total = kLeadBytes / kFrameBytes;  // frames produced since the start
  WriteRing(buffer, s, 0, kLeadBytes);
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  bool holding = false;
  while (WaitForSingleObject(s->stop, kPollMs) == WAIT_TIMEOUT) {
    if (s->paused.load() != holding) {
      holding = !holding;
      if (holding) {
        buffer->Stop();
      } else {
        buffer->Play(0, 0, DSBPLAY_LOOPING);
      }
    }
    DWORD play = 0, write = 0;
    if (FAILED(buffer->GetCurrentPosition(&play, &write))) continue;
    // Queued = from the play cursor to our end; top it up to the lead.
    DWORD queued = (written + kBufferBytes - play) % kBufferBytes;
    s->played.store(written_total - queued / kFrameBytes);
    if (holding || queued >= kLeadBytes) continue;
    DWORD bytes = (kLeadBytes - queued) / kFrameBytes * kFrameBytes;
    if (!bytes) continue;
    if (WriteRing(buffer, s, written, bytes)) {
      written = (written + bytes) % kBufferBytes;
      written_total += bytes / kFrameBytes;
    }
  }
  buffer->Stop();
  // At an unload the device is left to the process: releasing it may wait for
  // DirectSound's own threads, which wait for the loader lock the unload holds.
  if (s->abandoned.load()) return;
  buffer->Release();
  device->Release();
}

DWORD WINAPI ThreadMain(void* arg) {
  DsoundStream* s = static_cast<DsoundStream*>(arg);
  Run(s);
  // From the signal on the library may be unmapped, so at an unload the thread must
  // not come back into its code, not even from the signalling call: it signals and
  // parks in one call that never returns, and the unload ends it there.
  if (s->abandoned.load()) SignalObjectAndWait(s->finished, s->park, INFINITE, FALSE);
  SetEvent(s->finished);
  return 0;
}

void CloseEvents(DsoundStream* s) {
  if (s->stop) CloseHandle(s->stop);
  if (s->finished) CloseHandle(s->finished);
  if (s->park) CloseHandle(s->park);
}

}  // namespace

DsoundStream* DsoundStreamStart(StreamFill fill, void* user) {
  DsoundStream* s = new (std::nothrow) DsoundStream{fill, user};
  if (!s) return nullptr;
  s->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  s->finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  s->park = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (s->stop && s->finished && s->park)
    s->thread = CreateThread(nullptr, 0, ThreadMain, s, 0, nullptr);
  if (!s->thread) {
    CloseEvents(s);
    delete s;
    return nullptr;
  }
  return s;
}

bool DsoundStreamStop(DsoundStream* s) {
  if (!s) return true;
  SetEvent(s->stop);
  bool ended = WaitForSingleObject(s->thread, kStopWaitMs) == WAIT_OBJECT_0;
  CloseHandle(s->thread);
  if (!ended) return false;  // the thread may still read `s`: it is left to it
  CloseEvents(s);
  delete s;
  return true;
}

void DsoundStreamAbandon(DsoundStream* s) {
  if (!s) return;
  s->abandoned.store(true);
  SetEvent(s->stop);
  // The thread parks once it has left the library's code; one stuck inside DirectSound
  // would run on in unmapped code. Either way it is ended here.
  WaitForSingleObject(s->finished, kAbandonWaitMs);
  TerminateThread(s->thread, 1);
  CloseHandle(s->thread);
  CloseEvents(s);
  delete s;
}

void DsoundStreamSetPaused(DsoundStream* s, bool paused) {
  if (s) s->paused.store(paused);
}

uint64_t DsoundStreamPlayedFrames(const DsoundStream* s) { return s ? s->played.load() : 0; }
