// AVX-512 build of the block logarithm: ApproxLog over 16 lanes, then one
// group of 8 and one of 4 (the same bits as the AVX2 build's), the last
// values through logf.
#include "dsp/kernels/avx512/ZLogarithmAvx512.h"

#include <math.h>

#include "dsp/kernels/avx512/ZApproxAvx512.h"

namespace zkernel::avx512 {

void LogOfSum(float* dst, const float* src, int32_t n, float offset) {
  const __m512 o16 = _mm512_set1_ps(offset);
  int32_t i = 0;
  for (; i <= n - 16; i += 16) _mm512_storeu_ps(dst + i, ApproxLog(_mm512_add_ps(_mm512_loadu_ps(src + i), o16)));
  if (i <= n - 8) {
    _mm256_storeu_ps(dst + i, ApproxLog(_mm256_add_ps(_mm256_loadu_ps(src + i), _mm256_set1_ps(offset))));
    i += 8;
  }
  if (i <= n - 4) {
    _mm_storeu_ps(dst + i, ApproxLog(_mm_add_ps(_mm_loadu_ps(src + i), _mm_set1_ps(offset))));
    i += 4;
  }
  for (; i < n; ++i) dst[i] = logf(src[i] + offset);
}

}  // namespace zkernel::avx512
