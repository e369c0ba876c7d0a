// The console of sndh play: keys read as they are pressed, without echo, when the input
// is a terminal; whether the output is one (for the progress line); Ctrl-C noted instead
// of ending the program. POSIX terminals in play_console_posix.cpp, the Windows console
// in play_console_win32.cpp.
#pragma once

#include <memory>

namespace sndh {

// Keys that are not plain characters.
enum Key : int { kKeyNone = -1, kKeyLeft = 0x100, kKeyRight };

struct RawKeys;

// Keys without echo from a terminal input, left as found by RawKeysClose; null when the
// input is no terminal.
RawKeys* RawKeysOpen();
void RawKeysClose(RawKeys* keys);
// The key pressed since the last call, or kKeyNone.
int RawKeysRead(RawKeys* keys);

struct CloseRawKeys {
  void operator()(RawKeys* keys) const { RawKeysClose(keys); }
};
using RawKeysPtr = std::unique_ptr<RawKeys, CloseRawKeys>;

// True when standard output is a terminal that takes "\r" and "\033[K" (clear to the
// end of the line) to redraw a line in place.
bool OutputRedrawsLines();

// From now on Ctrl-C (and on POSIX SIGTERM) only sets the flag Interrupted() reads.
void CatchInterrupt();
bool Interrupted();

}  // namespace sndh
