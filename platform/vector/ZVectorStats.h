// Reductions: sum, dot product, minimum, maximum (with the first index),
// largest magnitude, minimum and maximum together.
//
// Counts as in ZVectorCopy.h; for n <= 0 every value result is 0 and every
// index result is -1 (no element); output parameters are always written.
//
// Summation: Sum and Dot accumulate in double in 8 interleaved partial sums,
// so the order differs from a left-to-right loop: the double totals of the
// two orders differ by at most about n * 1.1e-16 * (sum of |terms|). A float
// result is the double total rounded once, which makes it far more accurate
// than a float accumulation and almost always equal to a sequential double
// sum rounded to float.
//
// Minimum and maximum: NaN elements are skipped; only an array of nothing
// but NaNs gives NaN (index 0). The index is that of the first element
// equal to the result (-0 and +0 count as equal, and either may be
// returned when both occur). MaxAbs skips NaNs as well and gives 0 for an
// array of nothing but NaNs.
//
// Cost: one vectorised pass (the indexed forms add a scan up to the first
// hit); no allocation, no locks, no throw.
#pragma once

#include <cstdint>

namespace zvec {

// The sum of the elements ("accurate": double accumulation).
float Sum(const float* src, int32_t n);
double Sum(const double* src, int32_t n);

// The sum of a[i] * b[i]; float products are formed exactly in double.
float Dot(const float* a, const float* b, int32_t n);
double Dot(const double* a, const double* b, int32_t n);

// The smallest element; with firstIndex, also where it first occurs.
float Min(const float* src, int32_t n);
double Min(const double* src, int32_t n);
float Min(const float* src, int32_t n, int32_t* firstIndex);
double Min(const double* src, int32_t n, int32_t* firstIndex);

// The largest element; with firstIndex, also where it first occurs.
float Max(const float* src, int32_t n);
double Max(const double* src, int32_t n);
float Max(const float* src, int32_t n, int32_t* firstIndex);
double Max(const double* src, int32_t n, int32_t* firstIndex);

// The largest absolute value (a peak level).
float MaxAbs(const float* src, int32_t n);
double MaxAbs(const double* src, int32_t n);
// The largest absolute value of two arrays of one length in one pass (a
// stereo peak): the larger of their MaxAbs, bit for bit.
float MaxAbs(const float* a, const float* b, int32_t n);

// Min and Max in one pass.
void MinMax(const float* src, int32_t n, float* min, float* max);
void MinMax(const double* src, int32_t n, double* min, double* max);

}  // namespace zvec
