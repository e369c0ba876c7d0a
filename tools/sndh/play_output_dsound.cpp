// sndh play's sound through DirectSound: the replay DLL's stream, whose thread takes
// its samples from a small queue that the play loop writes into. An empty queue is
// heard as silence, never as old samples.
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "dsound_stream.h"
#include "play_output.h"

namespace sndh {

namespace {
static_assert(kDsoundStreamRate == kPlayRate);
constexpr size_t kQueueFrames = 2048;  // about 46 ms, on top of the stream's 100 ms
constexpr DWORD kWaitMs = 5;
constexpr DWORD kStallMs = 2000;  // a stream that takes nothing this long has no device
constexpr DWORD kDrainMs = 1000;
}  // namespace

struct PlayOutput {
  std::mutex lock;
  std::vector<int16_t> queue = std::vector<int16_t>(2 * kQueueFrames);  // a ring of frames
  uint64_t written = 0;    // frames queued since the start
  uint64_t taken = 0;      // frames the stream has taken from the queue
  uint64_t streamed = 0;   // frames handed to the stream, silence included
  uint64_t taken_end = 0;  // the stream's frame just after the last one from the queue
  DsoundStream* stream = nullptr;
};

namespace {

void Fill(void* user, int16_t* out, size_t count) {
  PlayOutput* o = static_cast<PlayOutput*>(user);
  std::lock_guard<std::mutex> hold(o->lock);
  const size_t from_queue = size_t(std::min<uint64_t>(count, o->written - o->taken));
  for (size_t i = 0; i < from_queue; ++i, ++o->taken) {
    const size_t at = size_t(o->taken % kQueueFrames) * 2;
    out[2 * i] = o->queue[at];
    out[2 * i + 1] = o->queue[at + 1];
  }
  std::fill(out + 2 * from_queue, out + 2 * count, int16_t(0));
  if (from_queue) o->taken_end = o->streamed + from_queue;
  o->streamed += count;
}

}  // namespace

PlayOutput* PlayOutputOpen(std::string* error) {
  PlayOutput* o = new PlayOutput;
  o->stream = DsoundStreamStart(Fill, o);
  if (!o->stream) {
    delete o;
    *error = "no sound thread";
    return nullptr;
  }
  return o;
}

bool PlayOutputWrite(PlayOutput* o, const int16_t* samples, size_t frames) {
  DWORD waited = 0;
  while (frames) {
    size_t room;
    {
      std::lock_guard<std::mutex> hold(o->lock);
      room = size_t(std::min<uint64_t>(frames, kQueueFrames - (o->written - o->taken)));
      for (size_t i = 0; i < room; ++i, ++o->written) {
        const size_t at = size_t(o->written % kQueueFrames) * 2;
        o->queue[at] = samples[2 * i];
        o->queue[at + 1] = samples[2 * i + 1];
      }
    }
    samples += 2 * room;
    frames -= room;
    if (room) {
      waited = 0;
    } else if (waited >= kStallMs) {
      return false;
    } else {
      Sleep(kWaitMs);
      waited += kWaitMs;
    }
  }
  return true;
}

uint64_t PlayOutputDelay(PlayOutput* o) {
  const uint64_t played = DsoundStreamPlayedFrames(o->stream);
  std::lock_guard<std::mutex> hold(o->lock);
  return o->written - o->taken + (o->taken_end - std::min(played, o->taken_end));
}

void PlayOutputDrop(PlayOutput* o) {
  std::lock_guard<std::mutex> hold(o->lock);
  o->taken = o->written;
}

void PlayOutputClose(PlayOutput* o, bool drain) {
  // Drained when the queue is empty and the stream has played the last queued frame.
  for (DWORD waited = 0; drain && waited < kDrainMs && PlayOutputDelay(o) > 0; waited += kWaitMs)
    Sleep(kWaitMs);
  // A stream thread that does not end in time keeps `o`: it is left to it.
  if (DsoundStreamStop(o->stream)) delete o;
}

}  // namespace sndh
