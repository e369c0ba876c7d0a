#pragma once
#include <cstdint>

// The run's one random generator. The driver seeds it from the system's tick
// count, so runs differ; a test seeds it to make a run repeatable. Unseeded it
// starts as if seeded with 0.

void SeedRandom(std::uint32_t seed);
// Uniform integer from 0 to n inclusive.
int RandomUpTo(int n);
// Uniform integer from a to b inclusive.
int RandomBetween(int a, int b);
