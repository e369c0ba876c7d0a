/* libsndh: Atari ST chip music in SNDH files (plain or ICE!-packed), played on an
 * emulated ST or STE (68000, YM2149, MFP, the STE's DMA sound) into PCM samples.
 *
 *   SndhTune* tune;
 *   if (SndhTuneOpen(bytes, size, 44100, &tune) == kSndhOk) {
 *     if (SndhTuneStart(tune, 0) == kSndhOk)          // 0: the file's default sub-tune
 *       while (SndhTuneRender(tune, frames, count) == kSndhOk)  // left, right, ...
 *         write(frames, count);
 *     SndhTuneClose(tune);
 *   }
 *
 * This header is C99 and C++; no C++ type or exception crosses it.
 *
 * Ownership: SndhTuneOpen copies the bytes it is given; the caller may free them at
 * once. A tune belongs to the caller until SndhTuneClose. Strings the library returns
 * are its own: tag texts and sub-tune names live as long as the tune, SndhResultText
 * and SndhFaultName texts for ever. Buffers from SndhIcePack and SndhIceUnpack are the
 * caller's, freed with SndhFree.
 *
 * Threads: a tune is used by one thread at a time (the "rendering thread"), except
 * that these may be called from any thread while another renders:
 *   SndhTuneLevel, SndhTuneFramesRendered, SndhTuneSetVolume, SndhTuneFadeOut,
 *   SndhTuneSetPaused, SndhTuneRequestStop.
 * Different tunes are independent; the functions without a tune may be called from
 * any thread. A register hook runs on the rendering thread, inside the render.
 *
 * Time: positions and lengths are milliseconds of the tune itself (a pause does not
 * count); stream frames (SndhTuneFramesRendered, SndhTuneLevel) count every frame
 * rendered since the start, silence included. */
#ifndef SNDH_SNDH_H
#define SNDH_SNDH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The library's own version (apart from any program that ships it). The shared
 * library's SONAME carries the major number: libsndh.so.1. */
#define SNDH_VERSION_MAJOR 1
#define SNDH_VERSION_MINOR 1
#define SNDH_VERSION_PATCH 0
#define SNDH_VERSION \
  ((SNDH_VERSION_MAJOR << 16) | (SNDH_VERSION_MINOR << 8) | SNDH_VERSION_PATCH)

/* What the library exports; everything else in it stays inside. On Windows the
 * library is libsndh.dll, linked through its import library. */
#if defined(SNDH_BUILDING_LIBRARY) && defined(_WIN32)
#define SNDH_API __declspec(dllexport)
#elif defined(SNDH_BUILDING_LIBRARY) && defined(__GNUC__)
#define SNDH_API __attribute__((visibility("default")))
#else
#define SNDH_API
#endif

/* The version of the library loaded at run time, as SNDH_VERSION packs it; compare
 * its major number (>> 16) with SNDH_VERSION_MAJOR. */
SNDH_API uint32_t SndhVersion(void);

typedef struct SndhTune SndhTune;

typedef enum SndhResult {
  kSndhOk = 0,
  kSndhBadArgument = -1, /* a null pointer, a rate out of 8000..192000, no such sub-tune */
  kSndhNotSndh = -2,     /* no "SNDH" at offset 12 */
  kSndhBadPacking = -3,  /* ICE! data that does not unpack */
  kSndhTooLarge = -4,    /* does not fit in the emulated machine's memory */
  kSndhCrashed = -5,     /* the tune's code raised an exception: see SndhTuneGetFault */
  kSndhHung = -6,        /* INIT or PLAY did not return in time */
  kSndhNoMemory = -7,
  kSndhStopped = -8, /* nothing plays: not started, or stopped */
  kSndhEnded = -9,   /* the sub-tune's known length (times the loops) has been played */
} SndhResult;

/* A short English text for every result ("unknown result" for other values). */
SNDH_API const char* SndhResultText(SndhResult result);

/* ---- Opening and reading a tune ---------------------------------------------------- */

/* Reads the file (unpacking ICE!) and its tags; nothing plays until SndhTuneStart.
 * `sample_rate` is 8000 .. 192000 frames per second. On failure *tune is null. */
SNDH_API SndhResult SndhTuneOpen(const void* data, size_t size, uint32_t sample_rate,
                                 SndhTune** tune);
SNDH_API void SndhTuneClose(SndhTune* tune); /* null is fine */

/* Tags: "title", "composer", "ripper", "converter", "year", "flags"; "" when absent
 * or unknown. */
SNDH_API const char* SndhTuneTag(const SndhTune* tune, const char* name);
SNDH_API int SndhTuneSubtunes(const SndhTune* tune);       /* 1 or more */
SNDH_API int SndhTuneDefaultSubtune(const SndhTune* tune); /* 1-based */
/* Sub-tune `subtune`'s (1-based) name from the !#SN tag, "" when it has none. */
SNDH_API const char* SndhTuneSubtuneName(const SndhTune* tune, int subtune);
/* Its length: the TIME tag's seconds, else the FRMS tag's PLAY calls at the play rate;
 * 0 when neither tells. SndhTuneSeconds is the TIME tag alone, SndhTunePlayCalls the
 * FRMS tag alone (0 when absent, or for a sub-tune that never ends). */
SNDH_API uint32_t SndhTuneLengthMs(const SndhTune* tune, int subtune);
SNDH_API int SndhTuneSeconds(const SndhTune* tune, int subtune);
SNDH_API uint32_t SndhTunePlayCalls(const SndhTune* tune, int subtune);
SNDH_API int SndhTunePlayRate(const SndhTune* tune); /* PLAY calls per second */
/* The timer that calls PLAY: 'A' .. 'D' (MFP timers) or 'V' (the vertical blank). */
SNDH_API char SndhTuneTimer(const SndhTune* tune);
/* 1 when the data given to SndhTuneOpen was ICE!-packed; the unpacked file's size. */
SNDH_API int SndhTuneIsPacked(const SndhTune* tune);
SNDH_API size_t SndhTuneUnpackedSize(const SndhTune* tune);

/* ---- Playing ------------------------------------------------------------------------ */

typedef enum SndhMachine {
  kSndhMachineFromTags = 0, /* as the FLAG tag says: an STE unless it names neither the
                               DMA sound nor the LMC1992 (and a file without FLAG) */
  kSndhMachineSt = 1,
  kSndhMachineSte = 2,
} SndhMachine;

/* The machine the next SndhTuneStart gives the tune. */
SNDH_API void SndhTuneSetMachine(SndhTune* tune, SndhMachine machine);
/* From the next SndhTuneStart on: 1 gives the YM2149's mix as the chip makes it (only
 * its DC part removed), 0 (the default) that mix through the machine's analog output
 * circuit, as its monitor or audio jacks give it. */
SNDH_API void SndhTuneSetRawOutput(SndhTune* tune, int raw);
/* The machine the tune plays on (after a start), or would from its tags (before). */
SNDH_API SndhMachine SndhTuneMachineModel(const SndhTune* tune);
/* That machine's clocks: the 68000's and the YM2149's, in Hz. */
SNDH_API void SndhTuneClocks(const SndhTune* tune, double* cpu_hz, uint32_t* ym_hz);

/* Starts `subtune` (1-based; 0 the default) and runs its INIT: kSndhOk, or why it
 * cannot play (kSndhBadArgument for a sub-tune the file lacks). Starting again
 * restarts from the beginning; volume, loops, mutes and the hook stay, fade and pause
 * end. */
SNDH_API SndhResult SndhTuneStart(SndhTune* tune, int subtune);
SNDH_API int SndhTuneCurrentSubtune(const SndhTune* tune); /* 0 when none plays */
/* Runs the sub-tune's EXIT (bounded in time) and stops: renders are silent and give
 * kSndhStopped until the next start. */
SNDH_API void SndhTuneStop(SndhTune* tune);

typedef enum SndhSampleFormat {
  kSndhFloat32 = 0, /* -1.0 .. 1.0 */
  kSndhInt16 = 1,   /* -32767 .. 32767 */
} SndhSampleFormat;

/* Fills `frames` frames of `channels` (1 mono: the mean of left and right; 2 stereo:
 * left, right interleaved) samples in `format`; silence when nothing plays, after the
 * end, and while paused. Returns kSndhOk while the tune plays, kSndhEnded once its end
 * has been reached (the frames after it silent), else the reason it stopped. */
SNDH_API SndhResult SndhTuneRenderSamples(SndhTune* tune, void* out, size_t frames,
                                          int channels, SndhSampleFormat format);
/* The same as stereo float frames (2 x frames floats). */
SNDH_API SndhResult SndhTuneRender(SndhTune* tune, float* out, size_t frames);
/* SndhTuneRender, and each YM2149 channel's own signal for the same frames, for an
 * oscilloscope per channel: 3 floats a frame (A, B, C) in `voices`, the channel's DAC
 * output 0.0 .. 1.0 before mixing, filtering and volume; 0 while the channel is muted or
 * the frame silent. */
SNDH_API SndhResult SndhTuneRenderVoices(SndhTune* tune, float* out, float* voices, size_t frames);

/* How long a started sub-tune plays before kSndhEnded: its length (SndhTuneLengthMs)
 * times `loops`, the last `fade_ms` of that fading to silence. loops 0, or a sub-tune
 * of unknown length, plays until stopped. The default: 1 loop, no fade. Takes effect
 * at once, measured from the sub-tune's start. */
SNDH_API void SndhTuneSetLoops(SndhTune* tune, int loops, uint32_t fade_ms);

/* The length a sub-tune plays when its tags tell none (0, the default: until stopped);
 * its loops are 1 whatever SndhTuneSetLoops says. */
SNDH_API void SndhTuneSetFallbackLength(SndhTune* tune, uint32_t ms);
/* Where the playing sub-tune will end, in ms of the tune; 0 when it plays on. */
SNDH_API uint64_t SndhTuneEndMs(const SndhTune* tune);

/* The position in the playing sub-tune, and a move to `ms`: forward the tune is
 * rendered silently up to there; backward it restarts and renders up to there. A
 * seek past the end ends the tune. Seeking does not move the stream frames. */
SNDH_API uint64_t SndhTuneTell(const SndhTune* tune);
SNDH_API SndhResult SndhTuneSeek(SndhTune* tune, uint64_t ms);

/* Stream frames rendered since the start (silence and pauses included). */
SNDH_API uint64_t SndhTuneFramesRendered(const SndhTune* tune);
/* Channel 0..2's level 0..15 at stream frame `played_frame`: pass the frame your
 * listener hears now (rendered less what the sound device still holds) and a meter is
 * in step with the sound. About one second of levels is kept. */
SNDH_API int SndhTuneLevel(const SndhTune* tune, int channel, uint64_t played_frame);

SNDH_API void SndhTuneSetVolume(SndhTune* tune, int percent);         /* 0 .. 100 */
SNDH_API void SndhTuneFadeOut(SndhTune* tune, uint32_t milliseconds); /* to silence, now */
SNDH_API void SndhTuneSetPaused(SndhTune* tune, int paused);          /* 1 holds, 0 plays on */
SNDH_API int SndhTuneIsPaused(const SndhTune* tune);
/* What is left out of the sound: bit n the YM2149's channel n (A, B, C; left out of the
 * levels too), bit 3 (kSndhMuteDma) the STE's DMA sound (since 1.1). Takes effect at the next render. */
#define kSndhMuteDma 8u
SNDH_API void SndhTuneSetMuted(SndhTune* tune, unsigned channels);

/* The STE's DMA sound in the sub-tune playing, so far: kSndhDmaPlayed once it has played
 * a sample, kSndhDmaStereo once it has played a stereo frame (the tune's sound is then
 * stereo). 0 for a tune that leaves it alone or plays on an ST. Muting does not change
 * it. Call it on the rendering thread. Since 1.1. */
typedef enum SndhDmaUse {
  kSndhDmaPlayed = 1,
  kSndhDmaStereo = 2,
} SndhDmaUse;
SNDH_API int SndhTuneDmaUse(const SndhTune* tune);

/* From any thread: a render in progress (or the next one) gives up at once and
 * returns silence and kSndhStopped, even inside a tune stuck in a loop. A start plays
 * again. */
SNDH_API void SndhTuneRequestStop(SndhTune* tune);

/* ---- Looking inside ------------------------------------------------------------------ */

/* Called for every YM2149 register write from the next start on (INIT's included),
 * with the 68000 cycle since the start, the register 0..15 and the value; null stops
 * it. Runs on the rendering thread. */
typedef void (*SndhRegisterHook)(void* user, uint64_t cycle, int reg, uint8_t value);
SNDH_API void SndhTuneSetRegisterHook(SndhTune* tune, SndhRegisterHook hook, void* user);

/* The tune's entry points, as a call hook names them. */
typedef enum SndhEntry {
  kSndhEntryInit = 0,
  kSndhEntryExit = 1,
  kSndhEntryPlay = 2,
} SndhEntry;
/* Called as each call of INIT, PLAY or EXIT returns, from the next start on: the entry,
 * the 68000 cycle since the start at which the call began, and the cycles it ran up to
 * its return (interrupt handlers that ran meanwhile included): what a tune's calls
 * cost. A call that crashes or hangs never returns. Null stops it. Runs on the
 * rendering thread (EXIT's on the thread that stops the tune). Since 1.1. */
typedef void (*SndhCallHook)(void* user, SndhEntry entry, uint64_t cycle, uint64_t cycles);
SNDH_API void SndhTuneSetCallHook(SndhTune* tune, SndhCallHook hook, void* user);

/* Why a tune crashed: the 68000 exception vector (2 bus error, 3 address error, 4
 * illegal instruction, ...) and the program counter it stacked. */
typedef struct SndhFault {
  int vector; /* 0: no fault recorded */
  uint32_t pc;
} SndhFault;
/* 1 and the fault after kSndhCrashed, else 0 (and a zero fault). */
SNDH_API int SndhTuneGetFault(const SndhTune* tune, SndhFault* fault);
SNDH_API const char* SndhFaultName(int vector); /* "illegal instruction", ... */
/* Why the tune stopped, in words with the detail a result leaves out ("the tune's
 * PLAY hung", "the tune crashed at PC $012345: illegal instruction"); "" while it
 * plays. Lives until the next call on the tune. */
SNDH_API const char* SndhTuneStatusText(SndhTune* tune);

/* ---- ICE! packing --------------------------------------------------------------------- */

/* Packs or unpacks `size` bytes into a new buffer (*out, *out_size), freed with
 * SndhFree. Unpacking data that is not ICE!, or packing data that already is, gives
 * kSndhBadPacking. */
SNDH_API SndhResult SndhIcePack(const void* data, size_t size, void** out, size_t* out_size);
SNDH_API SndhResult SndhIceUnpack(const void* data, size_t size, void** out, size_t* out_size);
SNDH_API void SndhFree(void* buffer);

#ifdef __cplusplus
}
#endif

#endif /* SNDH_SNDH_H */
