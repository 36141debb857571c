// Complex arrays: products, magnitude and phase, cartesian/polar conversion.
//
// A complex array of n values is 2n interleaved floats or doubles
// (real part, imaginary part), as a packed real spectrum is read as complex
// values. The split forms take the real and imaginary parts (or magnitude
// and phase) as two arrays of n values. n counts complex values; n <= 0
// does nothing.
//
// Aliasing: MultiplyComplex accepts any of its arrays being the same array.
// Every other operation writes arrays that must not overlap its inputs.
//
// Precision: products are formed in the array's precision as
// (ar*br - ai*bi, ar*bi + ai*br), the naive formula. Float magnitudes are
// computed in double and rounded once, so no squared value under- or
// overflows; double magnitudes square directly (beyond 1e154 they
// overflow). Phase is atan2(im, re) in [-pi, pi] (a negative real part with
// an imaginary part of -0 gives -pi); (0, 0) gives 0 whatever the signs.
//
// Cost: products and magnitudes are vectorised passes; phase and the polar
// conversions make one C library call (atan2, sin, cos) per value. No
// allocation, no locks, no throw.
#pragma once

#include <cstdint>

namespace zvec {

// dst[k] = a[k] * b[k]; srcDst[k] *= src[k].
void MultiplyComplex(const float* a, const float* b, float* dst, int32_t n);
void MultiplyComplex(const double* a, const double* b, double* dst, int32_t n);
void MultiplyComplex(const float* src, float* srcDst, int32_t n);
void MultiplyComplex(const double* src, double* srcDst, int32_t n);

// dst[k] = |z[k]|, from interleaved values or from split parts.
void Magnitude(const float* complex, float* dst, int32_t n);
void Magnitude(const double* complex, double* dst, int32_t n);
void Magnitude(const float* re, const float* im, float* dst, int32_t n);
void Magnitude(const double* re, const double* im, double* dst, int32_t n);

// dst[k] = arg z[k] = atan2(im, re).
void Phase(const float* complex, float* dst, int32_t n);
void Phase(const double* complex, double* dst, int32_t n);
void Phase(const float* re, const float* im, float* dst, int32_t n);
void Phase(const double* re, const double* im, double* dst, int32_t n);

// Magnitude and phase in one pass.
void CartesianToPolar(const float* complex, float* magnitude, float* phase, int32_t n);
void CartesianToPolar(const double* complex, double* magnitude, double* phase, int32_t n);
void CartesianToPolar(const float* re, const float* im, float* magnitude, float* phase, int32_t n);
void CartesianToPolar(const double* re, const double* im, double* magnitude, double* phase,
                      int32_t n);

// z[k] = magnitude[k] * (cos(phase[k]), sin(phase[k])).
void PolarToCartesian(const float* magnitude, const float* phase, float* complex, int32_t n);
void PolarToCartesian(const double* magnitude, const double* phase, double* complex, int32_t n);
void PolarToCartesian(const float* magnitude, const float* phase, float* re, float* im, int32_t n);
void PolarToCartesian(const double* magnitude, const double* phase, double* re, double* im,
                      int32_t n);

}  // namespace zvec
