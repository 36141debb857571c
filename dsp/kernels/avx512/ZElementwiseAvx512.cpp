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

// Sixteen a test through a mask; a group that fails gives the first
// element without, rounded down to a group of four; then at most one group
// of eight and one of four.
int32_t RunOfFoursInRange(const float* x, int32_t n, float lo, float hi) {
  const __m512 vlo = _mm512_set1_ps(lo);
  const __m512 vhi = _mm512_set1_ps(hi);
  int32_t d = 0;
  for (; d + 16 <= n; d += 16) {
    const __m512 v = Load16(x + d);
    const uint32_t inside = _mm512_cmp_ps_mask(v, vhi, _CMP_LT_OS) & _mm512_cmp_ps_mask(v, vlo, _CMP_GE_OS);
    if (inside != 0xFFFFu) return d + (__builtin_ctz(~inside) & ~3);
  }
  if (d + 8 <= n) {
    const __m256 v = _mm256_loadu_ps(x + d);
    const __m256 below = _mm256_cmp_ps(v, _mm512_castps512_ps256(vhi), _CMP_LT_OS);
    const __m256 above = _mm256_cmp_ps(v, _mm512_castps512_ps256(vlo), _CMP_GE_OS);
    const uint32_t inside = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_and_ps(below, above)));
    if (inside != 0xFFu) return d + (__builtin_ctz(~inside) & ~3);
    d += 8;
  }
  if (d + 4 <= n) {
    const __m128 v = _mm_loadu_ps(x + d);
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(v, _mm512_castps512_ps128(vhi)),
                                   _mm_cmpge_ps(v, _mm512_castps512_ps128(vlo)))) == 15)
      d += 4;
  }
  return d;
}

#include "dsp/kernels/wide/ZElementwiseWideKernels.h"

}  // namespace zkernel::avx512
