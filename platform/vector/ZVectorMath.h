// Element-wise functions: absolute value, square root, natural logarithm,
// exponential, power by a constant, sine and cosine.
//
// Conventions (counts, aliasing) as in ZVectorCopy.h; each function has an
// out-of-place form and an in-place form. Results are those of the C++
// standard library function in the array's precision (IEEE special cases
// included: Sqrt and Log of a negative value give NaN, Log(0) gives -inf,
// Exp overflows to +inf), so they equal a naive loop over std:: calls.
//
// Cost: Abs and Sqrt are vectorised passes. Log, Exp, Power, Sin and Cos
// make one C library call per element (roughly 5 to 40 ns each). None of
// them allocates, locks or throws.
#pragma once

#include <cstdint>

namespace zvec {

// |x| (clears the sign bit, so -0 becomes +0 and a NaN stays NaN).
void Abs(const float* src, float* dst, int32_t n);
void Abs(const double* src, double* dst, int32_t n);
void Abs(float* srcDst, int32_t n);
void Abs(double* srcDst, int32_t n);

// Square root, correctly rounded; sqrt(-0) = -0.
void Sqrt(const float* src, float* dst, int32_t n);
void Sqrt(const double* src, double* dst, int32_t n);
void Sqrt(float* srcDst, int32_t n);
void Sqrt(double* srcDst, int32_t n);

// Natural logarithm.
void Log(const float* src, float* dst, int32_t n);
void Log(const double* src, double* dst, int32_t n);
void Log(float* srcDst, int32_t n);
void Log(double* srcDst, int32_t n);

// e to the power of each element.
void Exp(const float* src, float* dst, int32_t n);
void Exp(const double* src, double* dst, int32_t n);
void Exp(float* srcDst, int32_t n);
void Exp(double* srcDst, int32_t n);

// src[i] raised to the constant exponent (std::pow rules: a negative base
// with a non-integer exponent gives NaN).
void Power(const float* src, float exponent, float* dst, int32_t n);
void Power(const double* src, double exponent, double* dst, int32_t n);
void Power(float exponent, float* srcDst, int32_t n);
void Power(double exponent, double* srcDst, int32_t n);

// Sine and cosine of angles in radians.
void Sin(const float* src, float* dst, int32_t n);
void Sin(const double* src, double* dst, int32_t n);
void Sin(float* srcDst, int32_t n);
void Sin(double* srcDst, int32_t n);
void Cos(const float* src, float* dst, int32_t n);
void Cos(const double* src, double* dst, int32_t n);
void Cos(float* srcDst, int32_t n);
void Cos(double* srcDst, int32_t n);

// Both at once, sine first. sinDst and cosDst must be different arrays;
// src may be either of them.
void SinCos(const float* src, float* sinDst, float* cosDst, int32_t n);
void SinCos(const double* src, double* sinDst, double* cosDst, int32_t n);

}  // namespace zvec
