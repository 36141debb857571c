// Lane operations the SSE kernels share (SSE2 only).
#pragma once

#include <emmintrin.h>

namespace zkernel::sse {

// Lane-wise mask ? yes : no.
inline __m128 SelectLanes(__m128 mask, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// Lane-wise |x| (clears the sign bit; NaN stays NaN).
inline __m128 AbsLanes(__m128 x) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), x); }

}  // namespace zkernel::sse
