// The music source over the portable replay session, which keeps the levels of
// the frames it rendered and applies the volume itself.
#include <cstdint>

#include "platform/web/web_music_source.h"
#include "replay_session.h"

using sndh::ReplaySession;
using sndh::SndhStatus;

namespace {
ReplaySession g_session;
bool g_playing = false;
}  // namespace

bool MusicStart(const std::uint8_t* data, std::size_t size, int track, int sampleRate) {
  MusicStop();
  g_playing = SessionOpen(g_session, data, size, track, static_cast<uint32_t>(sampleRate)) ==
              SndhStatus::Playing;
  return g_playing;
}

void MusicRender(float* stereo, int frames) {
  if (frames > 0) SessionRender(g_session, stereo, static_cast<std::size_t>(frames));
}

void MusicSetVolume(int percent) { SessionSetVolume(g_session, percent); }

int MusicLevel(int channel, double heardFrame) {
  if (!g_playing || channel < 0 || channel > 2) return 0;
  return SessionLevel(g_session, channel, static_cast<std::uint64_t>(heardFrame));
}

void MusicStop() {
  if (g_playing) SessionStop(g_session);
  g_playing = false;
}
