// Precision conversion between float and double arrays.
//
// Conventions as in ZVectorCopy.h (the two arrays are always distinct).
// Widening is exact. Narrowing rounds to nearest, ties to even (the
// processor's default rounding mode, which the framework never changes);
// values beyond the float range become +-inf, NaN stays NaN, and with
// flush-to-zero switched on, results below the smallest normal float become
// 0 as in any float arithmetic.
//
// Cost: one vectorised pass; no allocation, no locks, no throw.
#pragma once

#include <cstdint>

namespace zvec {

// dst[i] = (double)src[i].
void Convert(const float* src, double* dst, int32_t n);

// dst[i] = (float)src[i], rounded to nearest.
void Convert(const double* src, float* dst, int32_t n);

}  // namespace zvec
