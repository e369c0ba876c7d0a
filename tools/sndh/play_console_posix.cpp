// sndh play's console on a POSIX terminal: termios for the keys, signals for Ctrl-C.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "play_console.h"

namespace sndh {

struct RawKeys {
  termios saved{};
};

namespace {

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted.store(true); }

int ReadByte(int wait_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  char c;
  if (poll(&fd, 1, wait_ms) > 0 && read(STDIN_FILENO, &c, 1) == 1) return c;
  return kKeyNone;
}

}  // namespace

RawKeys* RawKeysOpen() {
  termios saved{};
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return nullptr;
  termios raw = saved;
  raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return nullptr;
  return new RawKeys{saved};
}

void RawKeysClose(RawKeys* keys) {
  if (!keys) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &keys->saved);
  delete keys;
}

// The arrows come as ESC [ C and ESC [ D.
int RawKeysRead(RawKeys* keys) {
  if (!keys) return kKeyNone;
  int c = ReadByte(0);
  if (c != 27) return c;
  if (ReadByte(20) != '[') return kKeyNone;
  switch (ReadByte(20)) {
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    default: return kKeyNone;
  }
}

bool OutputRedrawsLines() { return isatty(STDOUT_FILENO); }

void CatchInterrupt() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  // A sound device that is a pipe (ALSA's file plugin) may close first on Ctrl-C.
  std::signal(SIGPIPE, SIG_IGN);
}

bool Interrupted() { return interrupted.load(); }

}  // namespace sndh
