// The page's sound output: the music binding's renderer (platform/sound.h) with the
// drive sounds mixed in, in blocks the page pulls while the program waits.
#include <emscripten.h>

#include <vector>

#include "platform/sound.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sounds.h"

namespace {

std::vector<float> g_block;
MusicRenderer g_music = nullptr;
double g_framesRendered = 0;  // since the run began, the output's own count
double g_musicStartFrame = 0;

// Frames of the current piece of music that the listener has heard so far.
double MusicFramesHeard() {
  const double heard = PageFramesPlayed() - g_musicStartFrame;
  return heard > 0 ? heard : 0;
}

}  // namespace

void SetMusicRenderer(MusicRenderer renderer) {
  g_music = renderer;
  if (renderer != nullptr) g_musicStartFrame = g_framesRendered;
}

std::uint64_t MusicFramesQueued() {
  const double queued = g_framesRendered - PageFramesPlayed();
  return queued > 0 ? static_cast<std::uint64_t>(queued) : 0;
}

// Called by the page while the program waits; returns the block's address.
extern "C" EMSCRIPTEN_KEEPALIVE float* WebRenderAudio(int frames) {
  if (frames < 0) frames = 0;
  g_block.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  if (g_music != nullptr) g_music(g_block.data(), frames);
  MixSounds(g_block.data(), frames, PageAudioRate());
  g_framesRendered += frames;
  return g_block.data();
}

// For the page's test hook: where the music is, in frames heard.
extern "C" EMSCRIPTEN_KEEPALIVE double WebMusicFramesHeard() { return MusicFramesHeard(); }
