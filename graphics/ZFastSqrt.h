// The single-precision square root of the anti-aliased round shapes: the
// processor's reciprocal square root estimate (relative error at most
// 1.5 * 2^-12) refined by one Newton step, without a division or a full
// square root. Each product and sum is a single-precision SSE operation
// in the order written, so the result never depends on the compiler's
// contraction of float expressions.
//
// Below 2^-126 in magnitude (the smallest normal float) the result is 0;
// a negative x gives not-a-number. Cost: five SSE operations; any thread.
#pragma once

#include <xmmintrin.h>

inline float ZFastSqrt(float x) {
  const __m128 v = _mm_set_ss(x);
  const __m128 magnitude = _mm_andnot_ps(_mm_set_ss(-0.0f), v);
  if (_mm_comilt_ss(magnitude, _mm_set_ss(1.17549435e-38f))) return 0.0f;
  const __m128 e = _mm_rsqrt_ss(v);
  const __m128 t = _mm_mul_ss(v, e);
  const __m128 r = _mm_mul_ss(_mm_sub_ss(_mm_mul_ss(t, e), _mm_set_ss(3.0f)), _mm_mul_ss(t, _mm_set_ss(-0.5f)));
  return _mm_cvtss_f32(r);
}
