// Element-wise arithmetic on float and double arrays.
//
// Each operation comes in an out-of-place form (sources, then destination)
// and, where the callers need it, an in-place form whose last array is both
// source and destination. Conventions (counts, aliasing) as in
// ZVectorCopy.h: a destination may be the same array as a source.
//
// Results are the element-by-element IEEE operations in the array's own
// precision, in order: exactly what a naive loop gives. Constants are taken
// in the array's precision.
//
// Cost: one vectorised pass; no allocation, no locks, no throw.
#pragma once

#include <cstdint>

namespace zvec {

// dst[i] = a[i] + b[i]; srcDst[i] += src[i].
void Add(const float* a, const float* b, float* dst, int32_t n);
void Add(const double* a, const double* b, double* dst, int32_t n);
void Add(const float* src, float* srcDst, int32_t n);
void Add(const double* src, double* srcDst, int32_t n);

// dst[i] = a[i] - b[i]; srcDst[i] -= src[i].
void Subtract(const float* a, const float* b, float* dst, int32_t n);
void Subtract(const double* a, const double* b, double* dst, int32_t n);
void Subtract(const float* src, float* srcDst, int32_t n);
void Subtract(const double* src, double* srcDst, int32_t n);

// dst[i] = a[i] * b[i]; srcDst[i] *= src[i].
void Multiply(const float* a, const float* b, float* dst, int32_t n);
void Multiply(const double* a, const double* b, double* dst, int32_t n);
void Multiply(const float* src, float* srcDst, int32_t n);
void Multiply(const double* src, double* srcDst, int32_t n);

// dst[i] = num[i] / den[i]; srcDst[i] /= den[i]. A zero divisor (+0 or -0)
// gives 0 whatever the numerator, so silence in a gain curve never turns
// into infinities or NaNs downstream. A NaN divisor gives NaN.
void Divide(const float* num, const float* den, float* dst, int32_t n);
void Divide(const double* num, const double* den, double* dst, int32_t n);
void Divide(const float* den, float* srcDst, int32_t n);
void Divide(const double* den, double* srcDst, int32_t n);

// dst[i] = 1 / src[i], with the zero rule of Divide (1 / 0 gives 0).
void Reciprocal(const float* src, float* dst, int32_t n);
void Reciprocal(const double* src, double* dst, int32_t n);
void Reciprocal(float* srcDst, int32_t n);
void Reciprocal(double* srcDst, int32_t n);

// dst[i] = src[i] + k; srcDst[i] += k.
void AddConstant(const float* src, float k, float* dst, int32_t n);
void AddConstant(const double* src, double k, double* dst, int32_t n);
void AddConstant(float k, float* srcDst, int32_t n);
void AddConstant(double k, double* srcDst, int32_t n);

// dst[i] = src[i] - k; srcDst[i] -= k.
void SubtractConstant(const float* src, float k, float* dst, int32_t n);
void SubtractConstant(const double* src, double k, double* dst, int32_t n);
void SubtractConstant(float k, float* srcDst, int32_t n);
void SubtractConstant(double k, double* srcDst, int32_t n);

// dst[i] = src[i] * k; srcDst[i] *= k.
void MultiplyConstant(const float* src, float k, float* dst, int32_t n);
void MultiplyConstant(const double* src, double k, double* dst, int32_t n);
void MultiplyConstant(float k, float* srcDst, int32_t n);
void MultiplyConstant(double k, double* srcDst, int32_t n);

// srcDst[i] += a[i] * b[i] (the product rounded, then the sum rounded).
void AddProduct(const float* a, const float* b, float* srcDst, int32_t n);
void AddProduct(const double* a, const double* b, double* srcDst, int32_t n);

// dst[i] = src[i] * src[i]; and in place.
void Square(const float* src, float* dst, int32_t n);
void Square(const double* src, double* dst, int32_t n);
void Square(float* srcDst, int32_t n);
void Square(double* srcDst, int32_t n);

}  // namespace zvec
