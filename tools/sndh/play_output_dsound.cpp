// sndh play's sound through DirectSound: the replay DLL's stream, whose thread takes
// its samples from a small queue that the play loop writes into. The stream asks for
// up to 100 ms at a time, more than the queue holds, so that it waits (briefly) for the
// play loop to write more; what is still missing then is heard as silence.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "dsound_stream.h"
#include "play_output.h"

namespace sndh {

namespace {
static_assert(kDsoundStreamRate == kPlayRate);
constexpr size_t kQueueFrames = 2048;  // about 46 ms, on top of the stream's 100 ms
constexpr auto kFillWait = std::chrono::milliseconds(20);  // the stream's longest wait
constexpr auto kStall = std::chrono::seconds(2);           // a stream that takes nothing: no device
constexpr DWORD kDrainStepMs = 5;
constexpr DWORD kDrainMs = 1000;
}  // namespace

struct PlayOutput {
  std::mutex lock;
  std::condition_variable taken_some, written_some;
  std::vector<int16_t> queue = std::vector<int16_t>(2 * kQueueFrames);  // a ring of frames
  uint64_t written = 0;    // frames queued since the start
  uint64_t taken = 0;      // frames the stream has taken from the queue
  uint64_t streamed = 0;   // frames handed to the stream, silence included
  uint64_t taken_end = 0;  // the stream's frame just after the last one from the queue
  bool closing = false;    // nothing more comes: the stream waits no more
  DsoundStream* stream = nullptr;
};

namespace {

void Fill(void* user, int16_t* out, size_t count) {
  PlayOutput* o = static_cast<PlayOutput*>(user);
  std::unique_lock<std::mutex> hold(o->lock);
  const auto give_up = std::chrono::steady_clock::now() + kFillWait;
  size_t done = 0;
  while (done < count) {
    const size_t part = size_t(std::min<uint64_t>(count - done, o->written - o->taken));
    for (size_t i = 0; i < part; ++i, ++o->taken, ++done) {
      const size_t at = size_t(o->taken % kQueueFrames) * 2;
      out[2 * done] = o->queue[at];
      out[2 * done + 1] = o->queue[at + 1];
    }
    if (part) {
      o->taken_end = o->streamed + done;
      o->taken_some.notify_one();
    }
    if (done == count || o->closing ||
        o->written_some.wait_until(hold, give_up) == std::cv_status::timeout)
      break;
  }
  std::fill(out + 2 * done, out + 2 * count, int16_t(0));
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
  std::unique_lock<std::mutex> hold(o->lock);
  while (frames) {
    const size_t room = size_t(std::min<uint64_t>(frames, kQueueFrames - (o->written - o->taken)));
    for (size_t i = 0; i < room; ++i, ++o->written) {
      const size_t at = size_t(o->written % kQueueFrames) * 2;
      o->queue[at] = samples[2 * i];
      o->queue[at + 1] = samples[2 * i + 1];
    }
    samples += 2 * room;
    frames -= room;
    if (room) o->written_some.notify_one();
    if (!room && o->taken_some.wait_for(hold, kStall) == std::cv_status::timeout) return false;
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
  {
    std::lock_guard<std::mutex> hold(o->lock);
    o->closing = true;
    if (!drain) o->taken = o->written;
  }
  o->written_some.notify_one();
  // Drained when the queue is empty and the stream has played the last queued frame.
  for (DWORD waited = 0; drain && waited < kDrainMs && PlayOutputDelay(o) > 0;
       waited += kDrainStepMs)
    Sleep(kDrainStepMs);
  // A stream thread that does not end in time keeps `o`: it is left to it.
  if (DsoundStreamStop(o->stream)) delete o;
}

}  // namespace sndh
