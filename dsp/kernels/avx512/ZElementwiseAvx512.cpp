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

#include "dsp/kernels/wide/ZElementwiseWideKernels.h"

}  // namespace zkernel::avx512
