/*
 * Finds local maxima in a magnitude array and, independently, smooths such an array in place or
 * into a second buffer. The functions share no state, and the caller provides arrays of sufficient
 * size.
 */
#include "dsp/pitch/ZSpectralPeaks.h"

#include <algorithm>
#include <cmath>

int32_t FindSpectralPeaks(const float* m, int32_t n, int32_t* peaks, int32_t* bounds, int32_t maximum) {
  if (n < 5) {
    bounds[0] = n;
    return 0;
  }
  const int32_t limit = std::min(maximum, n);
  int32_t count = 0;
  for (int32_t j = 2; j <= n - 3 && count < limit; ++j) {
    const float v = m[j];
    // Strict comparisons mean that a plateau of equal values gives no peak and that two peaks lie
    // at least three bins apart.
    if (v > m[j - 2] && v > m[j - 1] && v > m[j + 1] && v > m[j + 2]) peaks[count++] = j;
  }
  bounds[0] = 1;
  for (int32_t k = 1; k < count; ++k) {
    const int32_t from = peaks[k - 1] + 1;
    const int32_t to = peaks[k];
    int32_t lowest = to;
    // Strictly between the two peaks; the first of equal minima.
    for (int32_t i = from; i < to; ++i)
      if (lowest == to || m[i] < m[lowest]) lowest = i;
    bounds[k] = lowest;
  }
  bounds[count] = n;
  return count;
}

void SmoothSpectrum(float* out, const float* magnitudes, int32_t n, double sampleRate) {
  if (n < 1) return;
  if (out != magnitudes) std::copy(magnitudes, magnitudes + n, out);
  static constexpr double kStages[3] = {0.5145731728297583, 1.0, 1.7369655941662063};
  // With n = 8192 at 48 kHz, c is 1024 / 8192 = 0.125 and the middle stage has f = 2^-0.125, about
  // 0.917. Twice the rate with twice the bins gives the same f.
  const double c = sampleRate * 0.021333333333333333 / n;
  for (const double k : kStages) {
    const auto f = static_cast<float>(std::exp2(-k * c));
    float p = 0.0f;
    for (int32_t i = n - 1; i >= 0; --i) {
      out[i] = out[i] + f * (p - out[i]);
      p = out[i];
    }
    float acc = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
      acc = f * (acc + out[i]);
      out[i] = acc;
    }
  }
}
