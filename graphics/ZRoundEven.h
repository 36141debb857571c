// Rounding to the nearest integer with ties to even, as std::nearbyint
// gives under the default rounding mode, but inline: the library call
// saves and restores the floating-point environment, which costs more than
// a whole bilinear read on the scaled-blit paths. Adding and taking away
// 2^23 leaves the processor's own rounding (ties to even in the default
// mode) to drop the fraction; magnitudes of 2^23 and above are whole
// already (and infinities and NaN pass unchanged).
#pragma once

#include <cmath>

inline float ZRoundEven(float v) {
  constexpr float kShift = 8388608.0f;  // 2^23
  if (!(std::fabs(v) < kShift)) return v;
  return v >= 0.0f ? (v + kShift) - kShift : (v - kShift) + kShift;
}
