#include "common/clock_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(ClockMath, CounterToMsAtTheEdges) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  constexpr std::uint64_t kTenMHz = 10'000'000;  // a common performance-counter rate
  struct Case {
    std::uint64_t counter, frequency;
    std::int64_t ms;
  };
  const Case cases[] = {
      {0, kTenMHz, 0},
      {kTenMHz - 1, kTenMHz, 999},
      {kTenMHz, kTenMHz, 1000},
      {12'345, 1000, 12'345},
      // counter * 1000 passes 2^64 from here on (about 21 days at 10 MHz).
      {kMax / 1000 + 1, kTenMHz, 1'844'674'407'370},
      // 30 days at 10 MHz, and a nanosecond clock after 200 years.
      {30ull * 86'400 * kTenMHz, kTenMHz, 30ll * 86'400'000},
      {200ull * 365 * 86'400 * 1'000'000'000, 1'000'000'000, 200ll * 365 * 86'400'000},
      // Every bit set: 18446744073709551615 / 10^7 s = 1844674407370 s + 9551615 ticks.
      {kMax, kTenMHz, 1'844'674'407'370'955},
      {kMax, 1'000'000'000, 18'446'744'073'709},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CounterToMs(c.counter, c.frequency), c.ms) << c.counter << " at " << c.frequency;
}

TEST(ClockMath, MicrosecondTickWrapsAfter2To32) {
  // Times half a microsecond past a whole one, so that rounding in the product
  // cannot move them across one.
  constexpr double kWrapMs = 4294967296.0 / 1000.0;  // 71.58 minutes
  struct Case {
    double ms;
    std::uint32_t tick;
  };
  const Case cases[] = {
      {0.0, 0},
      {1.0005, 1000},  // whole microseconds
      {kWrapMs - 0.0005, 4294967295u},
      {kWrapMs + 0.0005, 0},
      {kWrapMs + 0.5005, 500},
      {3 * kWrapMs + 2.0005, 2000},  // three wraps: a page open for 3.6 hours
      {1e15, static_cast<std::uint32_t>(1'000'000'000'000'000'000ull % 4294967296ull)},
      {-5.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MicrosecondTick(c.ms), c.tick) << c.ms << " ms";
}

}  // namespace
