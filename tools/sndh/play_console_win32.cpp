// sndh play's console on Windows: the console's key events, its virtual-terminal mode
// for the progress line, and a console control handler for Ctrl-C.
#include <windows.h>

#include <atomic>

#include "play_console.h"

namespace sndh {

struct RawKeys {
  HANDLE input;
};

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted.store(true);
  return TRUE;
}

}  // namespace

RawKeys* RawKeysOpen() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return nullptr;
  return new RawKeys{input};
}

void RawKeysClose(RawKeys* keys) { delete keys; }

// Key-down events of the console's input, the others passed over.
int RawKeysRead(RawKeys* keys) {
  if (!keys) return kKeyNone;
  DWORD pending = 0;
  while (GetNumberOfConsoleInputEvents(keys->input, &pending) && pending) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(keys->input, &record, 1, &got) || !got) break;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    switch (record.Event.KeyEvent.wVirtualKeyCode) {
      case VK_LEFT: return kKeyLeft;
      case VK_RIGHT: return kKeyRight;
      default: break;
    }
    const wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
    if (c > 0 && c < 128) return c;
  }
  return kKeyNone;
}

bool OutputRedrawsLines() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) return false;
  return SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void CatchInterrupt() { SetConsoleCtrlHandler(OnControl, TRUE); }

bool Interrupted() { return interrupted.load(); }

}  // namespace sndh
