// A stand-in for the replay session, in the few calls the music binding makes,
// over the SNDH runner: mono doubled to stereo, the volume applied, the
// latest channel levels. Built only while the replay library has no session
// of its own.
#include <algorithm>
#include <atomic>
#include <vector>

#include "replay_session.h"

struct ReplaySessionState {
  SndhPlayer player;
  std::atomic<int> volume{100};
  std::atomic<std::uint64_t> rendered{0};
  std::vector<float> mono;
};

ReplaySession::ReplaySession() : state(std::make_unique<ReplaySessionState>()) {}
ReplaySession::~ReplaySession() = default;

SndhStatus SessionOpen(ReplaySession& session, const uint8_t* data, size_t size, int subtune,
                       uint32_t sample_rate) {
  session.state->rendered.store(0);
  return SndhStart(session.state->player, data, size, subtune, sample_rate);
}

void SessionRender(ReplaySession& session, float* out, size_t frames) {
  ReplaySessionState& s = *session.state;
  s.mono.resize(frames);
  SndhRender(s.player, s.mono.data(), frames);
  const float gain = static_cast<float>(s.volume.load()) / 100.0f;
  for (size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = s.mono[i] * gain;
  s.rendered.fetch_add(frames);
}

void SessionSetVolume(ReplaySession& session, int percent) {
  session.state->volume.store(std::clamp(percent, 0, 100));
}

int SessionLevel(const ReplaySession& session, int channel, uint64_t) {
  return SndhChannelLevel(session.state->player, channel) * session.state->volume.load() / 100;
}

uint64_t SessionFramesRendered(const ReplaySession& session) {
  return session.state->rendered.load();
}

void SessionStop(ReplaySession& session) { SndhStop(session.state->player); }
