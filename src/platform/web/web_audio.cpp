#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <vector>

#include "platform/web/web_music_source.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sounds.h"

namespace {

std::vector<float> g_block;
double g_framesRendered = 0;  // since the run began, the output's own count
double g_musicStartFrame = 0;

}  // namespace

void MarkMusicStart() { g_musicStartFrame = g_framesRendered; }

double MusicFramesHeard() {
  const double heard = PageFramesPlayed() - g_musicStartFrame;
  return heard > 0 ? heard : 0;
}

// Called by the page while the program waits; returns the block's address.
extern "C" EMSCRIPTEN_KEEPALIVE float* WebRenderAudio(int frames) {
  if (frames < 0) frames = 0;
  g_block.resize(static_cast<std::size_t>(frames) * 2);
  MusicRender(g_block.data(), frames);
  MixSounds(g_block.data(), frames, PageAudioRate());
  g_framesRendered += frames;
  return g_block.data();
}

// For the page's test hook: where the music is, in frames heard.
extern "C" EMSCRIPTEN_KEEPALIVE double WebMusicFramesHeard() { return MusicFramesHeard(); }
