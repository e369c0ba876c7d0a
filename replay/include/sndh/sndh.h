/* The replay library's C interface: Atari ST chip music in SNDH files (plain or
 * ICE!-packed) played on an emulated ST (68000, YM2149, MFP) into stereo float frames.
 *
 *   SndhTune* tune;
 *   if (SndhTuneOpen(bytes, size, 44100, &tune) == kSndhOk) {
 *     SndhTuneStart(tune, 0);                 // 0: the file's default sub-tune
 *     SndhTuneRender(tune, frames, count);    // left, right, left, right, ...
 *     SndhTuneClose(tune);
 *   }
 *
 * A tune is used by one thread at a time, except that SndhTuneLevel,
 * SndhTuneSetVolume, SndhTuneFadeOut and SndhTuneSetPaused may be called from any
 * thread while another renders. The data given to SndhTuneOpen is copied. */
#ifndef SNDH_SNDH_H
#define SNDH_SNDH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the library exports; everything else in it stays inside. */
#if defined(SNDH_BUILDING_LIBRARY) && defined(__GNUC__)
#define SNDH_API __attribute__((visibility("default")))
#else
#define SNDH_API
#endif

typedef struct SndhTune SndhTune;

typedef enum SndhResult {
  kSndhOk = 0,
  kSndhBadArgument = -1, /* a null pointer, a rate out of 8000..192000 */
  kSndhNotSndh = -2,     /* no "SNDH" at offset 12 */
  kSndhBadPacking = -3,  /* ICE! data that does not unpack */
  kSndhTooLarge = -4,    /* does not fit in the emulated machine's memory */
  kSndhCrashed = -5,     /* the tune's code raised an exception */
  kSndhHung = -6,        /* INIT or PLAY did not return in time */
  kSndhNoMemory = -7,
  kSndhStopped = -8, /* nothing plays: not started, or stopped */
} SndhResult;

/* Reads the file and its tags; nothing plays until SndhTuneStart. */
SNDH_API SndhResult SndhTuneOpen(const void* data, size_t size, uint32_t sample_rate,
                                 SndhTune** tune);
SNDH_API void SndhTuneClose(SndhTune* tune); /* null is fine */

/* Tags: "title", "composer", "ripper", "converter", "year", "flags"; "" when absent
 * or unknown. The text lives as long as the tune. */
SNDH_API const char* SndhTuneTag(const SndhTune* tune, const char* name);
SNDH_API int SndhTuneSubtunes(const SndhTune* tune);             /* 1 or more */
SNDH_API int SndhTuneDefaultSubtune(const SndhTune* tune);       /* 1-based */
SNDH_API int SndhTuneSeconds(const SndhTune* tune, int subtune); /* from the TIME tag; 0 unknown */
SNDH_API int SndhTunePlayRate(const SndhTune* tune);             /* PLAY calls per second */

/* Starts `subtune` (1-based; 0 the default) and runs its INIT: kSndhOk, or why it
 * cannot play. Starting again restarts from the beginning. */
SNDH_API SndhResult SndhTuneStart(SndhTune* tune, int subtune);

/* Fills `frames` stereo frames (2 x frames floats, -1.0 .. 1.0), silence when nothing
 * plays. Returns kSndhOk while the tune plays, else the reason it stopped. */
SNDH_API SndhResult SndhTuneRender(SndhTune* tune, float* out, size_t frames);

/* Channel 0..2's level 0..15 at frame `played_frame` of the output (counted from the
 * start): pass the frame your listener hears now, and the meter is in step with it. */
SNDH_API int SndhTuneLevel(const SndhTune* tune, int channel, uint64_t played_frame);
SNDH_API uint64_t SndhTuneFramesRendered(const SndhTune* tune);

SNDH_API void SndhTuneSetVolume(SndhTune* tune, int percent);         /* 0 .. 100 */
SNDH_API void SndhTuneFadeOut(SndhTune* tune, uint32_t milliseconds); /* to silence */
SNDH_API void SndhTuneSetPaused(SndhTune* tune, int paused);          /* 1 holds, 0 plays on */

SNDH_API const char* SndhResultText(SndhResult result);

#ifdef __cplusplus
}
#endif

#endif /* SNDH_SNDH_H */
