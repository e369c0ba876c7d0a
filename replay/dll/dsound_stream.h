// A DirectSound output stream on its own thread: a looping 16-bit stereo secondary
// buffer at 44100 Hz that the thread keeps filled ahead of the play cursor with
// samples from a callback. Failure to open the device leaves the thread silent.
// Nothing here is Windows' own: the native tests of the library's exports put a
// stand-in thread of their own behind these same functions.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kDsoundStreamRate = 44100;

// Fills `count` stereo frames: 16-bit samples, left then right.
using StreamFill = void (*)(void* user, int16_t* out, size_t count);

struct DsoundStream;

// Starts the thread; returns null if the thread cannot be created.
DsoundStream* DsoundStreamStart(StreamFill fill, void* user);

// Asks the thread to stop and waits at most 500 ms for it to end. True when it ended
// (the stream is gone); false when it is still running, in which case the stream and
// whatever `user` points at must stay valid for as long as the process lives.
bool DsoundStreamStop(DsoundStream* stream);

// For the library's unload (DLL_PROCESS_DETACH, under the loader lock): stops the sound
// without waiting for the thread to exit, which would wait for the lock. Waits (at most
// half a second) only until the thread has left the library's code for good.
void DsoundStreamAbandon(DsoundStream* stream);

// Holds or continues the output at the play cursor; the thread applies it within one
// poll (10 ms), so a pause is heard at once instead of after the queued samples.
void DsoundStreamSetPaused(DsoundStream* stream, bool paused);

// The sample being heard now, counted from the first one the callback produced.
uint64_t DsoundStreamPlayedFrames(const DsoundStream* stream);
