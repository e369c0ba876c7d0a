#include "pixels/random.h"

namespace {
// xorshift32: small, fast and good enough for picking tracks and rasters.
constexpr std::uint32_t kZeroSeedState = 0x9E3779B9u;  // xorshift must not start at 0
std::uint32_t g_state = kZeroSeedState;

std::uint32_t NextRandom() {
  g_state ^= g_state << 13;
  g_state ^= g_state >> 17;
  g_state ^= g_state << 5;
  return g_state;
}
}  // namespace

void SeedRandom(std::uint32_t seed) { g_state = seed != 0 ? seed : kZeroSeedState; }

int RandomUpTo(int n) {
  if (n <= 0) return 0;
  // Rejection sampling keeps every value of 0..n equally likely.
  const std::uint32_t range = static_cast<std::uint32_t>(n) + 1;
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
  std::uint32_t r;
  do {
    r = NextRandom();
  } while (r >= limit);
  return static_cast<int>(r % range);
}

int RandomBetween(int a, int b) { return a + RandomUpTo(b - a); }
