#pragma once
#include <cstdint>

// The run's one random generator. It seeds itself from the system tick count at
// its first use, so runs differ; a test seeds it to make a run repeatable.

void SeedRandom(std::uint32_t seed);
// Uniform integer from 0 to n inclusive.
int RandomUpTo(int n);
// Uniform integer from a to b inclusive.
int RandomBetween(int a, int b);
