// 1 / x as the rotation kernels take it: the processor's single-precision
// reciprocal estimate refined by one Newton step, r (2 - x r). Every draw
// mode's rotation uses this one function so their pixels agree. The
// estimate differs between processor makers, so results may differ in the
// last bits between machines. 0 gives 0 (a zero extent has no scale).
#pragma once

#include <xmmintrin.h>

inline float ZRefinedReciprocal(float x) {
  if (x == 0.0f) return 0.0f;
  const float estimate = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
  return estimate * (2.0f - x * estimate);
}
