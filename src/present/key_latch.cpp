/*
 * Each key the program reads has one latch slot: a press sets it, and a query reports it with the
 * key's current state.
 */
#include "present/key_latch.h"

#include "platform/system.h"

namespace {

int LatchIndex(int virtualKey) {
  switch (virtualKey) {
    case kKeyF1: return 0;
    case kKeyF2: return 1;
    case kKeyEscape: return 2;
    case kKeyLeftButton: return 3;
    default: return -1;
  }
}

}  // namespace

void KeyLatchPress(KeyLatches& latches, int virtualKey) {
  const int index = LatchIndex(virtualKey);
  if (index >= 0) latches.pressedSinceQuery[index] = true;
}

int KeyLatchQuery(KeyLatches& latches, int virtualKey, bool downNow) {
  const int index = LatchIndex(virtualKey);
  if (index < 0) return 0;
  int result = downNow ? kKeyDownNow : 0;
  if (latches.pressedSinceQuery[index]) result |= kKeyPressedSince;
  // Every query clears the latch, so one press is reported by one query only.
  latches.pressedSinceQuery[index] = false;
  return result;
}
