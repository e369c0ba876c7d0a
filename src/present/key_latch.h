#pragma once

// The key query of platform/system.h over key events, for backends whose system
// does not latch presses itself: the backend feeds each press as it arrives and
// asks with the key's state now. The answer has the Windows bits (GetAsyncKeyState):
// kKeyDownNow for down now, kKeyPressedSince for pressed since the previous query.

inline constexpr int kKeyDownNow = 0x8000;
inline constexpr int kKeyPressedSince = 0x0001;

// F1, F2, Escape and the left button: the keys the program reads.
struct KeyLatches {
  bool pressedSinceQuery[4] = {};
};

// A press of `virtualKey` (platform/system.h's codes); other keys are ignored.
void KeyLatchPress(KeyLatches& latches, int virtualKey);
// The query's answer, which clears the key's latch; 0 for keys the program never reads.
int KeyLatchQuery(KeyLatches& latches, int virtualKey, bool downNow);
