#pragma once
#include <cstdint>
#include <vector>

// Stand-ins for the Windows services the opening sequence uses: a clock that
// only moves when the code pauses or flips, and a record of what it did when.

struct PlatformCall {
  enum Kind { Flip, SoundSystem, LoadSound, StartSound, DispatchEvent } kind;
  std::int64_t atMs;
  int number;  // sound number, 0 otherwise
};

struct FakePlatform {
  std::int64_t nowMs = 0;
  int flipMs = 16;  // how long a flip takes (its pacing)
  std::vector<PlatformCall> calls;
  std::vector<std::uint32_t> flippedFirstPixels;  // screen pixel (0, 0) at each flip
};

FakePlatform& Fake();
void ResetFake();
