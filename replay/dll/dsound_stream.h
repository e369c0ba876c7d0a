// A DirectSound output stream on its own thread: a looping 16-bit mono secondary
// buffer at 44100 Hz that the thread keeps filled ahead of the play cursor with
// samples from a callback. Failure to open the device leaves the thread silent.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

using StreamFill = void (*)(void* user, int16_t* out, size_t count);

struct DsoundStream;

// Starts the thread; returns null if the thread cannot be created.
DsoundStream* DsoundStreamStart(StreamFill fill, void* user);

// Asks the thread to stop and waits at most 500 ms for it to end. True when it ended
// (the stream is gone); false when it is still running, in which case the stream and
// whatever `user` points at must stay valid for as long as the process lives.
bool DsoundStreamStop(DsoundStream* stream);
