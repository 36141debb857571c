// AVX2 build of the block logarithm: ApproxLog over 8 lanes, then one group
// of 4, the last values through logf.
#include "dsp/kernels/avx2/ZLogarithmAvx2.h"

#include <math.h>

#include "dsp/kernels/avx2/ZApproxAvx2.h"

namespace zkernel::avx2 {

void LogOfSum(float* dst, const float* src, int32_t n, float offset) {
  const __m256 o8 = _mm256_set1_ps(offset);
  int32_t i = 0;
  for (; i <= n - 8; i += 8) _mm256_storeu_ps(dst + i, ApproxLog(_mm256_add_ps(_mm256_loadu_ps(src + i), o8)));
  if (i <= n - 4) {
    _mm_storeu_ps(dst + i, ApproxLog(_mm_add_ps(_mm_loadu_ps(src + i), _mm_set1_ps(offset))));
    i += 4;
  }
  for (; i < n; ++i) dst[i] = logf(src[i] + offset);
}

}  // namespace zkernel::avx2
