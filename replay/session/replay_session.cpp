#include "replay_session.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "tune_fault.h"

namespace sndh {

namespace {

// Output is rendered in blocks of about 4 ms; each block records the channel levels
// heard during it, so a meter asking about a frame gets that block's levels.
constexpr uint32_t kBlocksPerSecond = 250;
// A little more than one second of level records.
constexpr size_t kLevelRecords = 320;
// Pause and resume ramp the sound over this long instead of cutting it with a click.
constexpr double kPauseRampSeconds = 0.005;

// One level record packed into 64 bits so readers on other threads see it whole: the
// block's first frame above, the three 4-bit levels below.
uint64_t PackLevels(uint64_t frame, const int levels[3]) {
  return frame << 12 | uint64_t(levels[0]) << 8 | uint64_t(levels[1]) << 4 | uint64_t(levels[2]);
}
uint64_t RecordFrame(uint64_t record) { return record >> 12; }
int RecordLevel(uint64_t record, int channel) { return int(record >> (8 - 4 * channel)) & 15; }

}  // namespace

struct ReplaySessionState {
  std::unique_ptr<SndhPlayer> player;
  SndhMachine machine = SndhMachine::FromTags;  // given to the player at each Open
  uint8_t muted = 0;                            // likewise
  bool raw_output = false;                      // likewise
  uint32_t sample_rate = kYmDefaultSampleRate;
  uint32_t block_frames = kYmDefaultSampleRate / kBlocksPerSecond;
  uint64_t frames_rendered = 0;
  uint64_t tune_frames = 0;  // frames the tune itself has made (pauses held leave it still)
  std::vector<float> preroll;  // stereo frames the tune made while Open ran INIT, not yet played
  size_t preroll_at = 0;       // in frames

  // Set by any thread, applied by the render thread at its next block.
  std::atomic<int> volume{100};
  std::atomic<bool> paused{false};
  std::atomic<uint32_t> fade_request_ms{0};
  std::atomic<uint32_t> fade_requests{0};  // bumped by every SessionFadeOut

  // The render thread's own.
  uint32_t fade_requests_seen = 0;
  double fade_gain = 1.0;  // 1 until a fade starts, then falls to 0
  double fade_step = 0;    // per frame
  double pause_gain = 1.0;

  std::atomic<uint64_t> level_records[kLevelRecords] = {};
  std::atomic<uint64_t> level_count{0};  // records written since the session opened
  std::atomic<uint64_t> frames_published{0};
};

namespace {

const SndhInfo kNoInfo{};

// The tune's sound for `frames` stereo frames: first what INIT made, then the runner's.
void RenderTune(ReplaySessionState& s, float* out, size_t frames, float* voices) {
  size_t early = std::min(frames, s.preroll.size() / 2 - s.preroll_at);
  std::copy_n(s.preroll.begin() + ptrdiff_t(2 * s.preroll_at), 2 * early, out);
  if (voices) std::fill_n(voices, 3 * early, 0.0f);
  s.preroll_at += early;
  SndhRenderStereo(*s.player, out + 2 * early, frames - early,
                   voices ? voices + 3 * early : nullptr);
  s.tune_frames += frames;
}

void PublishLevels(ReplaySessionState& s, uint64_t frame, double gain) {
  int levels[3] = {0, 0, 0};
  if (s.player && s.player->status == SndhStatus::Playing)
    for (int ch = 0; ch < 3; ++ch)
      levels[ch] = std::clamp(int(std::lround(SndhChannelLevel(*s.player, ch) * gain)), 0, 15);
  uint64_t n = s.level_count.load(std::memory_order_relaxed);
  s.level_records[n % kLevelRecords].store(PackLevels(frame, levels), std::memory_order_relaxed);
  s.level_count.store(n + 1, std::memory_order_release);
}

void StartFadeIfAsked(ReplaySessionState& s) {
  uint32_t requests = s.fade_requests.load(std::memory_order_acquire);
  if (requests == s.fade_requests_seen) return;
  s.fade_requests_seen = requests;
  double frames = double(s.fade_request_ms.load(std::memory_order_relaxed)) * s.sample_rate / 1000;
  // From wherever an earlier fade has got to, straight down to silence.
  s.fade_step = frames >= 1 ? s.fade_gain / frames : s.fade_gain;
}

// One block: the tune (unless fully paused), then volume, fade and pause per frame.
void RenderBlock(ReplaySessionState& s, float* out, size_t frames, float* voices) {
  StartFadeIfAsked(s);
  const bool paused = s.paused.load(std::memory_order_relaxed);
  const double volume = std::clamp(s.volume.load(std::memory_order_relaxed), 0, 100) / 100.0;
  const double pause_step = 1.0 / std::max(1.0, kPauseRampSeconds * s.sample_rate);
  const bool playing = s.player && s.player->status == SndhStatus::Playing;
  const bool held = paused && s.pause_gain <= 0;  // the tune stands still while paused

  if (!playing || held) {
    std::fill(out, out + 2 * frames, 0.0f);
    if (voices) std::fill_n(voices, 3 * frames, 0.0f);
  } else {
    RenderTune(s, out, frames, voices);
    if (!paused && s.pause_gain == 1.0 && s.fade_step == 0) {
      // Playing on with no fade and no pause ramp under way: the gain stays as it is
      // for the whole block, and at 1 it changes nothing.
      const float gain = float(volume * s.fade_gain * s.pause_gain);
      if (gain != 1.0f)
        for (size_t i = 0; i < 2 * frames; ++i) out[i] *= gain;
    } else {
      for (size_t i = 0; i < frames; ++i) {
        s.pause_gain = std::clamp(s.pause_gain + (paused ? -pause_step : pause_step), 0.0, 1.0);
        s.fade_gain = std::max(0.0, s.fade_gain - s.fade_step);
        const float gain = float(volume * s.fade_gain * s.pause_gain);
        out[2 * i] *= gain;
        out[2 * i + 1] *= gain;
      }
    }
  }
  // Levels describe the block as heard: what the chip plays, scaled like the sound.
  PublishLevels(s, s.frames_rendered, held || !playing ? 0.0 : volume * s.fade_gain * s.pause_gain);
  s.frames_rendered += frames;
  s.frames_published.store(s.frames_rendered, std::memory_order_release);
}

}  // namespace

ReplaySession::ReplaySession() : state(std::make_unique<ReplaySessionState>()) {}
ReplaySession::~ReplaySession() = default;

SndhStatus SessionOpen(ReplaySession& session, const uint8_t* data, size_t size, int subtune,
                       uint32_t sample_rate) {
  ReplaySessionState& s = *session.state;
  if (s.player) SndhStop(*s.player);
  if (!s.player) s.player = std::make_unique<SndhPlayer>();
  s.player->machine = s.machine;
  s.player->muted = s.muted;
  s.player->raw_output = s.raw_output;
  s.sample_rate = std::clamp<uint32_t>(sample_rate, kYmMinSampleRate, kYmMaxSampleRate);
  s.block_frames = std::max<uint32_t>(16, s.sample_rate / kBlocksPerSecond);
  s.frames_rendered = 0;
  s.tune_frames = 0;
  s.frames_published.store(0);
  s.level_count.store(0);
  s.paused.store(false);
  s.fade_requests_seen = s.fade_requests.load();
  s.fade_gain = 1.0;
  s.fade_step = 0;
  s.pause_gain = 1.0;
  s.preroll.clear();
  s.preroll_at = 0;
  SndhStatus status = SndhStart(*s.player, data, size, subtune, s.sample_rate);
  if (status == SndhStatus::Playing) InstallFaultRecorder(s.player->st);
  // Run INIT to its end now, so a tune that crashes or hangs there is refused here;
  // the sound it made is played first.
  SndhPlayer& p = *s.player;
  while (status == SndhStatus::Playing && !p.init_done) {
    size_t at = s.preroll.size();
    s.preroll.resize(at + 2 * s.block_frames);
    SndhRenderStereo(p, s.preroll.data() + at, s.block_frames);
    status = p.status;
  }
  if (status != SndhStatus::Playing) s.preroll.clear();
  return status;
}

void SessionRender(ReplaySession& session, float* out, size_t frames, float* voices) {
  ReplaySessionState& s = *session.state;
  while (frames) {
    size_t n = std::min<size_t>(frames, s.block_frames);
    RenderBlock(s, out, n, voices);
    out += 2 * n;
    if (voices) voices += 3 * n;
    frames -= n;
  }
}

void SessionSetVolume(ReplaySession& session, int percent) {
  session.state->volume.store(std::clamp(percent, 0, 100));
}

void SessionFadeOut(ReplaySession& session, uint32_t milliseconds) {
  session.state->fade_request_ms.store(milliseconds, std::memory_order_relaxed);
  session.state->fade_requests.fetch_add(1, std::memory_order_release);
}

void SessionSetPaused(ReplaySession& session, bool paused) { session.state->paused.store(paused); }

bool SessionPaused(const ReplaySession& session) { return session.state->paused.load(); }

int SessionLevel(const ReplaySession& session, int channel, uint64_t played_frame) {
  const ReplaySessionState& s = *session.state;
  if (channel < 0 || channel > 2) return 0;
  const uint64_t count = s.level_count.load(std::memory_order_acquire);
  if (count == 0) return 0;
  const uint64_t oldest = count > kLevelRecords ? count - kLevelRecords : 0;
  // Newest first: the first block that starts at or before the frame holds it.
  uint64_t record = 0;
  for (uint64_t i = count; i-- > oldest;) {
    record = s.level_records[i % kLevelRecords].load(std::memory_order_relaxed);
    if (RecordFrame(record) <= played_frame) break;
  }
  return RecordLevel(record, channel);
}

uint64_t SessionFramesRendered(const ReplaySession& session) {
  return session.state->frames_published.load(std::memory_order_acquire);
}

SndhStatus SessionStatus(const ReplaySession& session) {
  const auto& player = session.state->player;
  return player ? player->status : SndhStatus::Stopped;
}

const SndhInfo& SessionInfo(const ReplaySession& session) {
  const auto& player = session.state->player;
  return player ? player->info : kNoInfo;
}

int SessionSubtune(const ReplaySession& session) {
  const auto& player = session.state->player;
  return player && player->status == SndhStatus::Playing ? player->subtune : 0;
}

TuneFault SessionFault(const ReplaySession& session) {
  const auto& player = session.state->player;
  if (!player || player->status != SndhStatus::Crashed) return TuneFault{};
  return ReadTuneFault(player->st);
}

void SessionWatchYm(ReplaySession& session, StYmWriteHook hook, void* user) {
  auto& player = session.state->player;
  if (!player) player = std::make_unique<SndhPlayer>();
  player->st.ym_write_hook = hook;
  player->st.ym_write_user = user;
}

void SessionWatchCalls(ReplaySession& session, SndhCallHook hook, void* user) {
  auto& player = session.state->player;
  if (!player) player = std::make_unique<SndhPlayer>();
  player->call_hook = hook;
  player->call_user = user;
}

uint32_t SessionSampleRate(const ReplaySession& session) { return session.state->sample_rate; }

StClocks SessionClocks(const ReplaySession& session) {
  const ReplaySessionState& s = *session.state;
  return StClocksOf(s.player ? s.player->st.model : kStDefaultModel);
}

void SessionSetMachine(ReplaySession& session, SndhMachine machine) {
  session.state->machine = machine;
}

void SessionSetMuted(ReplaySession& session, uint8_t channels) { session.state->muted = channels; }

void SessionSetRawOutput(ReplaySession& session, bool raw) { session.state->raw_output = raw; }

void SessionSetMutedNow(ReplaySession& session, uint8_t channels) {
  ReplaySessionState& s = *session.state;
  s.muted = channels;
  if (s.player) SndhSetMuted(*s.player, channels);
}

uint64_t SessionTuneFrames(const ReplaySession& session) { return session.state->tune_frames; }

DmaUse SessionDmaUse(const ReplaySession& session) {
  const SndhPlayer* player = session.state->player.get();
  if (!player) return {};
  return {player->st.ste.dma_played, player->st.ste.stereo_played};
}

void SessionSkip(ReplaySession& session, uint64_t frames) {
  ReplaySessionState& s = *session.state;
  if (!s.player) return;
  std::vector<float> scratch(2 * size_t(std::min<uint64_t>(frames, s.block_frames)));
  while (frames && s.player->status == SndhStatus::Playing) {
    const size_t n = size_t(std::min<uint64_t>(frames, s.block_frames));
    RenderTune(s, scratch.data(), n, nullptr);
    frames -= n;
  }
}

void SessionRequestStop(ReplaySession& session) {
  ReplaySessionState& s = *session.state;
  if (s.player) SndhRequestStop(*s.player);
}

void SessionStop(ReplaySession& session) {
  ReplaySessionState& s = *session.state;
  if (s.player) SndhStop(*s.player);
}

}  // namespace sndh
