#include "stream_standin.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "dsound_stream.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kBlockFrames = kDsoundStreamRate / 100;  // 10 ms
constexpr size_t kLeadFrames = kDsoundStreamRate / 10;    // the real stream keeps 100 ms queued
constexpr auto kStopWait = 500ms;

std::atomic<bool> hold{false};
std::atomic<int> running{0};
std::atomic<int> held{0};  // threads waiting for the hold to end

}  // namespace

struct DsoundStream {
  StreamFill fill = nullptr;
  void* user = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  bool stop = false;      // under mutex
  bool finished = false;  // under mutex
  std::atomic<bool> paused{false};
  std::atomic<uint64_t> produced{0};
};

namespace {

void Run(DsoundStream* s) {
  std::vector<int16_t> block(2 * kBlockFrames);
  std::unique_lock lock(s->mutex);
  while (!s->changed.wait_for(lock, 10ms, [s] { return s->stop; })) {
    if (s->paused.load()) continue;
    lock.unlock();
    if (hold.load()) {
      held.fetch_add(1);
      while (hold.load()) std::this_thread::sleep_for(1ms);
      held.fetch_sub(1);
    }
    s->fill(s->user, block.data(), kBlockFrames);
    s->produced.fetch_add(kBlockFrames);
    lock.lock();
  }
  s->finished = true;
  s->changed.notify_all();
}

// Asks the thread to stop; true when it ended within the real stream's bound.
bool StopAndWait(DsoundStream* s) {
  std::unique_lock lock(s->mutex);
  s->stop = true;
  s->changed.notify_all();
  return s->changed.wait_for(lock, kStopWait, [s] { return s->finished; });
}

}  // namespace

void StandInHold(bool on) {
  hold.store(on);
  // Holding returns once every running thread is caught (within a second).
  for (int i = 0; on && i < 1000 && held.load() < running.load(); ++i)
    std::this_thread::sleep_for(1ms);
}

int StandInThreadsRunning() { return running.load(); }

DsoundStream* DsoundStreamStart(StreamFill fill, void* user) {
  auto* s = new DsoundStream;
  s->fill = fill;
  s->user = user;
  running.fetch_add(1);
  s->thread = std::thread([s] {
    Run(s);
    running.fetch_sub(1);
  });
  return s;
}

bool DsoundStreamStop(DsoundStream* s) {
  if (!s) return true;
  if (!StopAndWait(s)) {
    s->thread.detach();  // as the real stream: the thread keeps `s` and its user
    return false;
  }
  s->thread.join();
  delete s;
  return true;
}

// The real stream ends a thread that does not leave in time; a std::thread cannot be
// ended, so the stand-in stops as DsoundStreamStop does and one still running keeps `s`.
void DsoundStreamAbandon(DsoundStream* s) { DsoundStreamStop(s); }

void DsoundStreamSetPaused(DsoundStream* s, bool paused) {
  if (s) s->paused.store(paused);
}

uint64_t DsoundStreamPlayedFrames(const DsoundStream* s) {
  if (!s) return 0;
  const uint64_t produced = s->produced.load();
  return produced > kLeadFrames ? produced - kLeadFrames : 0;
}
