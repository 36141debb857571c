// Element-wise limits: thresholds and the element-wise minimum and maximum.
//
// Conventions (counts, aliasing) as in ZVectorCopy.h. NaN: a comparison
// with NaN is false, so a NaN element passes a threshold unchanged, and the
// element-wise forms give their second operand when either is NaN (the
// destination's old value for the in-place forms).
//
// Cost: one vectorised pass of compares; no allocation, no locks, no throw.
#pragma once

#include <cstdint>

namespace zvec {

// Values below the level become the level: dst[i] = src[i] < level ? level : src[i].
void ThresholdBelow(const float* src, float level, float* dst, int32_t n);
void ThresholdBelow(const double* src, double level, double* dst, int32_t n);
void ThresholdBelow(float level, float* srcDst, int32_t n);
void ThresholdBelow(double level, double* srcDst, int32_t n);

// Values above the level become the level: dst[i] = src[i] > level ? level : src[i].
void ThresholdAbove(const float* src, float level, float* dst, int32_t n);
void ThresholdAbove(const double* src, double level, double* dst, int32_t n);
void ThresholdAbove(float level, float* srcDst, int32_t n);
void ThresholdAbove(double level, double* srcDst, int32_t n);

// dst[i] = a[i] > b[i] ? a[i] : b[i]; srcDst[i] = max(src[i], srcDst[i]).
void MaxEach(const float* a, const float* b, float* dst, int32_t n);
void MaxEach(const double* a, const double* b, double* dst, int32_t n);
void MaxEach(const float* src, float* srcDst, int32_t n);
void MaxEach(const double* src, double* srcDst, int32_t n);

// dst[i] = a[i] < b[i] ? a[i] : b[i]; srcDst[i] = min(src[i], srcDst[i]).
void MinEach(const float* a, const float* b, float* dst, int32_t n);
void MinEach(const double* a, const double* b, double* dst, int32_t n);
void MinEach(const float* src, float* srcDst, int32_t n);
void MinEach(const double* src, double* srcDst, int32_t n);

}  // namespace zvec
