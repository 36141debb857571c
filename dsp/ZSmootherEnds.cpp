// The FFT path of the padded smoothing for a power-of-two length: one
// circular transform of n values, then the ends mended.
//
// The circular smoothing differs from the padded one only within k of the
// ends, where it reads values from the other end in place of the repeated
// end value. The difference is the kernel applied to (end value - wrapped
// value) over the wrapped part, a triangle of k (k + 1) / 2 multiply-adds
// at each end, taken eight outputs at a time with their sums held in
// registers (each output still adds its terms in the order of the taps).
// For the display's 1024 points and
// k = 64 this is one transform pair of 1024 against the blocks' three of
// 512 (and the single transform's one of 2048).
#include <algorithm>

#include "dsp/ZSmoother.h"

namespace {

// Outputs handled together: two SSE registers of sums (sixteen measured
// slower).
constexpr int32_t kMendLanes = 8;

// dst[i] += sum over j = 0 .. k - 1 - i of w[j] d[i + j], i = 0 .. k - 1,
// the terms in the order of j. d holds kMendLanes zeros past its k values,
// so a group's lanes run to the group's longest sum, the shorter ones
// adding zeros (x + 0 = x). Cost: about k^2 / 2 multiply-adds in lanes of
// eight, each group's sums kept in registers across its taps (the scaled
// adds it replaces loaded and stored dst once per tap and ran their
// lengths' remainders one value at a time).
void MendLowEnd(float* dst, const float* d, const float* w, int32_t k) {
  for (int32_t i0 = 0; i0 < k; i0 += kMendLanes) {
    const int32_t lanes = std::min(kMendLanes, k - i0);
    float sum[kMendLanes] = {};
    std::copy_n(dst + i0, lanes, sum);
    for (int32_t j = 0; j < k - i0; ++j) {
      const float t = w[j];
      for (int32_t l = 0; l < kMendLanes; ++l) sum[l] += t * d[i0 + j + l];
    }
    std::copy_n(sum, lanes, dst + i0);
  }
}

// dst[r] += sum over q = 0 .. r of w[q] d[r - q], r = 0 .. k - 1, the
// terms in the order of q. d holds kMendLanes zeros before and after its k
// values (the lanes past r, and those past k in the last group, read
// them). Cost: as MendLowEnd.
void MendHighEnd(float* dst, const float* d, const float* w, int32_t k) {
  for (int32_t r0 = 0; r0 < k; r0 += kMendLanes) {
    const int32_t lanes = std::min(kMendLanes, k - r0);
    float sum[kMendLanes] = {};
    std::copy_n(dst + r0, lanes, sum);
    const int32_t reach = std::min(r0 + kMendLanes, k);
    for (int32_t q = 0; q < reach; ++q) {
      const float t = w[q];
      for (int32_t l = 0; l < kMendLanes; ++l) sum[l] += t * d[r0 - q + l];
    }
    std::copy_n(sum, lanes, dst + r0);
  }
}

}  // namespace

bool ZSmoother::EndsMendable(int32_t n) const { return (n & (n - 1)) == 0 && 2 * halfWidth_ <= n; }

void ZSmoother::SmoothCircularMendingEnds(float* dst, const float* src, int32_t n) {
  const int32_t k = halfWidth_;
  PrepareKernelSpectrum(n);
  GrowWork(n + 2 * k + 3 * kMendLanes);
  // work = n values to transform, then the differences at the low end
  // (src[0] - the wrapped src[n - k + m]) and at the high end
  // (src[n - 1] - the wrapped src[m]), m = 0 .. k - 1, each with the
  // mending's zeros beside it. Taken before dst, which may be src, is
  // written.
  float* low = work_ + n;
  float* high = low + k + 2 * kMendLanes;
  for (int32_t m = 0; m < k; ++m) low[m] = src[0] - src[n - k + m];
  std::fill_n(low + k, 2 * kMendLanes, 0.0f);
  for (int32_t m = 0; m < k; ++m) high[m] = src[n - 1] - src[m];
  std::fill_n(high + k, kMendLanes, 0.0f);
  std::copy(src, src + n, work_);
  ConvolveBlock(work_, n);
  // The taps sit at 0 .. 2k, so the circular result for i is at i + k.
  std::copy(work_ + k, work_ + n, dst);
  std::copy(work_, work_ + k, dst + n - k);
  // dst[i] += Σ_{j <= k - 1 - i} w[j] low[i + j] for i < k, and with
  // r = i - (n - k), dst[i] += Σ_{q <= r} w[q] high[r - q] (w symmetric).
  MendLowEnd(dst, low, taps_, k);
  MendHighEnd(dst + n - k, high, taps_, k);
}
