// An in-place radix-2 FFT for the replay's frequency-domain tests.
#pragma once

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

// Transforms `x` in place; its size must be a power of two.
inline void Fft(std::vector<std::complex<double>>& x) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const auto step = std::polar(1.0, -2 * 3.14159265358979323846 / double(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> t = 1;
      for (size_t k = 0; k < len / 2; ++k, t *= step) {
        const auto a = x[i + k], b = x[i + k + len / 2] * t;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
}
