// The block logarithm's reference build: the C library's logf of each sum.
#include "dsp/kernels/sse/ZLogarithmSse.h"

#include <math.h>

namespace zkernel::sse {

void LogOfSum(float* dst, const float* src, int32_t n, float offset) {
  for (int32_t i = 0; i < n; ++i) dst[i] = logf(src[i] + offset);
}

}  // namespace zkernel::sse
