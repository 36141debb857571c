// The FFT path of the padded smoothing for a power-of-two length: one
// circular transform of n values, then the ends mended.
//
// The circular smoothing differs from the padded one only within k of the
// ends, where it reads values from the other end in place of the repeated
// end value. The difference is the kernel applied to (end value - wrapped
// value) over the wrapped part, a triangle of k (k + 1) / 2 multiply-adds
// at each end, taken as k scaled adds. For the display's 1024 points and
// k = 64 this is one transform pair of 1024 against the blocks' three of
// 512 (and the single transform's one of 2048).
#include <algorithm>

#include "dsp/ZSmoother.h"
#include "dsp/kernels/ZElementwiseKernels.h"

bool ZSmoother::EndsMendable(int32_t n) const { return (n & (n - 1)) == 0 && 2 * halfWidth_ <= n; }

void ZSmoother::SmoothCircularMendingEnds(float* dst, const float* src, int32_t n) {
  const int32_t k = halfWidth_;
  PrepareKernelSpectrum(n);
  GrowWork(n + 2 * k);
  // work = n values to transform, then the differences at the low end
  // (src[0] - the wrapped src[n - k + m]) and at the high end
  // (src[n - 1] - the wrapped src[m]), m = 0 .. k - 1. Taken before dst,
  // which may be src, is written.
  float* low = work_ + n;
  float* high = low + k;
  for (int32_t m = 0; m < k; ++m) low[m] = src[0] - src[n - k + m];
  for (int32_t m = 0; m < k; ++m) high[m] = src[n - 1] - src[m];
  std::copy(src, src + n, work_);
  ConvolveBlock(work_, n);
  // The taps sit at 0 .. 2k, so the circular result for i is at i + k.
  std::copy(work_ + k, work_ + n, dst);
  std::copy(work_, work_ + k, dst + n - k);
  // dst[i] += Σ_{j <= k - 1 - i} w[j] low[i + j] for i < k, and with
  // r = i - (n - k), dst[i] += Σ_{q <= r} w[q] high[r - q] (w symmetric).
  for (int32_t j = 0; j < k; ++j) zkernel::AddScaled(dst, low + j, k - j, taps_[j]);
  for (int32_t q = 0; q < k; ++q) zkernel::AddScaled(dst + n - k + q, high, k - q, taps_[q]);
}
