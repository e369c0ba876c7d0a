// The music binding where the program plays the music itself: the replay
// session linked in, rendered into the sound output (platform/sound.h). Same
// four functions as the binding that maps the replay library on Windows, and
// likewise every failure turns into silence and level 0. The SDL2 program and the
// browser both play their music through it.
#include <memory>

#include "music/binding.h"
#include "platform/sound.h"
#include "replay_session.h"

using sndh::ReplaySession;
using sndh::SessionFramesRendered;
using sndh::SessionLevel;
using sndh::SessionRender;
using sndh::SessionSetVolume;
using sndh::SessionStop;
using sndh::SndhStatus;

namespace {

std::unique_ptr<ReplaySession> g_session;

void Render(float* frames, int count) {
  SessionRender(*g_session, frames, static_cast<std::size_t>(count));
}

}  // namespace

int VRELPlay(const void* musAddr, std::int32_t length, std::int32_t track) {
  if (g_session) VRELStop();
  if (musAddr == nullptr || length <= 0) return 0;
  g_session = std::make_unique<ReplaySession>();
  const SndhStatus status = SessionOpen(*g_session, static_cast<const std::uint8_t*>(musAddr),
                                        static_cast<std::size_t>(length), track, kMusicSampleRate);
  if (status != SndhStatus::Playing) {
    g_session.reset();
    return 0;
  }
  SetMusicRenderer(Render);
  return 0;
}

int VRELSetVolume(std::int32_t volume) {
  if (g_session) SessionSetVolume(*g_session, volume < 0 ? 0 : volume > 100 ? 100 : volume);
  return 0;
}

int VRELStop() {
  if (!g_session) return 0;
  SetMusicRenderer(nullptr);  // no render runs from here on
  SessionStop(*g_session);
  g_session.reset();
  return 0;
}

std::int32_t VRELGetVU(std::int32_t channel) {
  if (!g_session) return 0;
  const std::uint64_t rendered = SessionFramesRendered(*g_session);
  const std::uint64_t lag = MusicFramesQueued();
  return SessionLevel(*g_session, channel, rendered > lag ? rendered - lag : 0);
}
