// The clock arithmetic under the platform layers' ElapsedMs and TickCount, kept
// where a test can reach its edges: no product that can leave its type, however
// long the machine has been up.
#pragma once

#include <cmath>
#include <cstdint>

// Whole milliseconds in `counter` ticks of a clock running at `frequency` ticks a
// second (frequency > 0). Seconds and the remainder are scaled apart, so the result
// is exact for every 64-bit count with no intermediate product past 2^64.
constexpr std::int64_t CounterToMs(std::uint64_t counter, std::uint64_t frequency) {
  return static_cast<std::int64_t>(counter / frequency * 1000 +
                                   counter % frequency * 1000 / frequency);
}

// A millisecond time (a browser's performance.now()) as a 32-bit count of whole
// microseconds that wraps to 0 every 2^32 microseconds (about 72 minutes), the way
// a hardware tick counter does. Negative or not-a-number times read as 0.
inline std::uint32_t MicrosecondTick(double milliseconds) {
  const double microseconds = std::floor(milliseconds * 1000.0);
  if (!(microseconds >= 0.0)) return 0;
  return static_cast<std::uint32_t>(std::fmod(microseconds, 4294967296.0));
}
