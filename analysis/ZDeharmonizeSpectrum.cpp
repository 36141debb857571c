/*
 * Scales each bin by the sum of the bins around its harmonic, for harmonics 2 and 3 in turn, then
 * restores the original peak height. Both passes take their sums from an unweighted copy, so the
 * first does not distort the second's weights.
 */
#include "analysis/ZDeharmonizeSpectrum.h"

#include <new>

#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"
#include "system/ZScratchBufferPool.h"

namespace {

constexpr int32_t kStackBins = 1024;

void WeightByHarmonic(float* s, const float* copy, int32_t n, uint32_t h, float m) {
  const uint32_t count = static_cast<uint32_t>(n);
  // u is one past the last bin whose window starts inside the spectrum: 1024 bins with h = 2 give
  // 513. Bin 512 would need bins 1023 and 1024, so it is only scaled by m.
  const uint32_t u = count >= 2 ? (count - 2) / h + 2 : 1;
  for (uint32_t v = 1; v < u; ++v) {
    if (h * v > count - 1) {
      s[v] *= m;
      continue;
    }
    float a = 0.0f;
    for (uint32_t b = h * (v - 1) + 1; b <= h * v; ++b) a += copy[b];
    const float b0 = s[v];
    const float p = b0 * a;
    // Blends the weighted value p with the old b0: m = 1 keeps b0, m = 0 gives p.
    s[v] = p + m * (b0 - p);
  }
  s[0] *= m;
  if (u < count) zvec::MultiplyConstant(m, s + u, static_cast<int32_t>(count - u));
}

}  // namespace

void DeharmonizeSpectrum(float* spectrum, int32_t n, double amount) {
  if (!(amount > 1e-10) || n <= 0) return;
  const float peak = zvec::Max(spectrum, n);
  if (!(static_cast<double>(peak) > 1e-5)) return;

  alignas(32) float stack[kStackBins];
  ZScopedScratchBuffer pooled;
  float* copy = stack;
  if (n > kStackBins) {
    // Only a first use of a size class allocates; out of memory, the
    // spectrum is shown as it is rather than the audio thread raising.
    try {
      copy = pooled.Acquire(4 * n);
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  zvec::Copy(spectrum, copy, n);

  // Four squarings give (1 - amount)^16; amount 0.1 yields about 0.185.
  double q = 1.0 - amount;
  q *= q;
  q *= q;
  q *= q;
  q *= q;
  const float m = static_cast<float>(q);
  WeightByHarmonic(spectrum, copy, n, 2, m);
  WeightByHarmonic(spectrum, copy, n, 3, m);

  const float weighted = zvec::Max(spectrum, n);
  if (weighted > 1e-20f) zvec::MultiplyConstant(peak / weighted, spectrum, n);
}
