// The music binding of the browser build: the replay library is compiled in, so
// the four calls go straight to the music source that the page's sound output
// plays (no library image to map). Every failure is silence and level 0.
#include <cstddef>
#include <cstdint>

#include "music/binding.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_music_source.h"
#include "platform/web/web_page.h"
#include "platform/web/web_screen.h"

int VRELPlay(const void* musAddr, std::int32_t length, std::int32_t track) {
  RestartFrameCount();
  if (musAddr == nullptr || length <= 0) {
    MusicStop();
    return 0;
  }
  MusicStart(static_cast<const std::uint8_t*>(musAddr), static_cast<std::size_t>(length), track,
             PageAudioRate());
  MarkMusicStart();
  return 0;
}

int VRELSetVolume(std::int32_t volume) {
  MusicSetVolume(volume);
  return 0;
}

int VRELStop() {
  StopFrameCount();
  MusicStop();
  return 0;
}

std::int32_t VRELGetVU(std::int32_t channel) { return MusicLevel(channel, MusicFramesHeard()); }

void UseReplayLibraryImage(const void*, std::size_t) {}  // nothing is mapped here
