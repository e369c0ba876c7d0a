// What the replay library's exports (replay_exports.cpp) offer beside replay_abi.h.
#pragma once

// For the library's unload, under the loader lock: ends the sound without joining its
// thread (a thread cannot exit while the lock is held), then frees the session.
void ReplayExportsUnload();
