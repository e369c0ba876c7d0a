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

// Stops the sound and ends the thread before it returns.
void DsoundStreamStop(DsoundStream* stream);
