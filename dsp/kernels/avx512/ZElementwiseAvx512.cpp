// AVX-512 elementwise kernels. Each computes the SSE build's formula in its
// order, every product and sum rounded on its own (no fused multiply-add),
// so its results equal the SSE build's bit for bit and the sound does not
// depend on the processor. Cost per element: as the SSE build, sixteen lanes
// at a time, no allocation.
#include "dsp/kernels/avx512/ZElementwiseAvx512.h"

#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold) {
  const __m512 limit = _mm512_set1_ps(threshold);
  const __m512i magnitude = _mm512_set1_epi32(0x7FFFFFFF);
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    // Ordered compares: a NaN sample or threshold never counts.
    const __m512 a = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(Load16(x + i)), magnitude));
    const __m512 b = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(Load16(x + i + 16)), magnitude));
    const __mmask16 hit = _mm512_cmp_ps_mask(a, limit, _CMP_GE_OQ) | _mm512_cmp_ps_mask(b, limit, _CMP_GE_OQ);
    if (hit != 0) return true;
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
  for (; at <= floats - 16; at += 16) group.template operator()<__m512>(at);
  if (at <= floats - 8) {
    group.template operator()<__m256>(at);
    at += 8;
  }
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

}  // namespace zkernel::avx512
