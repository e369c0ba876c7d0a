// sndh play's sound through ALSA's default device.
#include <alsa/asoundlib.h>

#include "play_output.h"

namespace sndh {

namespace {
// In microseconds, as snd_pcm_set_params takes it: 60 ms of buffering.
constexpr unsigned kLatencyUs = 60000;
}  // namespace

struct PlayOutput {
  snd_pcm_t* pcm = nullptr;
};

PlayOutput* PlayOutputOpen(std::string* error) {
  snd_pcm_t* pcm = nullptr;
  if (int e = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0); e < 0) {
    *error = std::string("no sound device: ") + snd_strerror(e);
    return nullptr;
  }
  // Interleaved signed 16-bit little-endian stereo at kPlayRate; the 1 lets ALSA resample in
  // software.
  if (int e = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                                 kPlayRate, 1, kLatencyUs);
      e < 0) {
    snd_pcm_close(pcm);
    *error = std::string("sound device refuses 44100 Hz stereo: ") + snd_strerror(e);
    return nullptr;
  }
  return new PlayOutput{pcm};
}

bool PlayOutputWrite(PlayOutput* output, const int16_t* samples, size_t frames) {
  snd_pcm_sframes_t wrote = snd_pcm_writei(output->pcm, samples, frames);
  // A negative result is handed to snd_pcm_recover, and the write counts as a success when
  // recovery works.
  return wrote >= 0 || snd_pcm_recover(output->pcm, int(wrote), 1) == 0;
}

uint64_t PlayOutputDelay(PlayOutput* output) {
  snd_pcm_sframes_t delay = 0;
  // A failed query or a negative delay is reported as 0 frames pending.
  if (snd_pcm_delay(output->pcm, &delay) < 0 || delay < 0) return 0;
  return uint64_t(delay);
}

void PlayOutputDrop(PlayOutput* output) {
  snd_pcm_drop(output->pcm);
  // After the drop the device is prepared again so that the next write is accepted.
  snd_pcm_prepare(output->pcm);
}

void PlayOutputClose(PlayOutput* output, bool drain) {
  if (drain) {
    // Blocks until the queued frames have played; the other branch discards them at once.
    snd_pcm_drain(output->pcm);
  } else {
    snd_pcm_drop(output->pcm);
  }
  snd_pcm_close(output->pcm);
  snd_config_update_free_global();  // ALSA's configuration cache, kept until now
  delete output;
}

}  // namespace sndh
