// AVX2 elementwise kernels. Each computes the SSE build's formula in its
// order, every product and sum rounded on its own (no fused multiply-add),
// so its results equal the SSE build's bit for bit and the sound does not
// depend on the processor. Cost per element: as the SSE build, eight lanes
// at a time, no allocation.
#include "dsp/kernels/avx2/ZElementwiseAvx2.h"

#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold) {
  const __m256 limit = _mm256_set1_ps(threshold);
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    // Ordered compares: a NaN sample or threshold never counts.
    const __m256 a = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i), magnitude), limit, _CMP_GE_OQ);
    const __m256 b = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i + 8), magnitude), limit, _CMP_GE_OQ);
    const __m256 c = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i + 16), magnitude), limit, _CMP_GE_OQ);
    const __m256 d = _mm256_cmp_ps(_mm256_and_ps(Load8(x + i + 24), magnitude), limit, _CMP_GE_OQ);
    if (_mm256_movemask_ps(_mm256_or_ps(_mm256_or_ps(a, b), _mm256_or_ps(c, d))) != 0) return true;
  }
  for (; i < n; ++i) {
    if (fabsf(x[i]) >= threshold) return true;
  }
  return false;
}

void MultiplyConjugate(float* dst, const float* a, const float* b, int32_t n) {
  // Interleaved (re, im): re = a.re * b.re + a.im * b.im and
  // im = a.im * b.re + -(a.re * b.im), which is a.im * b.re - a.re * b.im
  // to the bit, but for the sign of a NaN, which the SSE build's vector
  // part (the negated product added) and its last odd value (subtracted)
  // give differently: so the groups end with a four-float one, as the SSE
  // build's do, and only that last odd value is done alone. Every product is
  // formed as the SSE build forms it. Float indices reach 2n, so they are
  // counted in 64 bits.
  const int64_t floats = 2 * static_cast<int64_t>(n);
  int64_t at = 0;
  auto group = [&]<class V>(int64_t k) {
    const V x = LoadAs<V>(a + k);
    const V y = LoadAs<V>(b + k);
    const V first = Mul(x, DuplicateEven(y));             // a.re * b.re, a.im * b.re
    const V second = Mul(SwapPairs(x), DuplicateOdd(y));  // a.im * b.im, a.re * b.im
    Store(dst + k, Add(first, FlipOddSigns(second)));
  };
  for (; at <= floats - 8; at += 8) group.template operator()<__m256>(at);
  if (at <= floats - 4) {
    group.template operator()<__m128>(at);
    at += 4;
  }
  for (; at < floats; at += 2) {
    const float aRe = a[at], aIm = a[at + 1];
    const float bRe = b[at], bIm = b[at + 1];
    dst[at] = aRe * bRe + aIm * bIm;
    dst[at + 1] = aIm * bRe - aRe * bIm;
  }
}

#include "dsp/kernels/wide/ZElementwiseWideKernels.h"

}  // namespace zkernel::avx2
