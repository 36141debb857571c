// Moving and filling arrays: copy, move, set, zero, reverse.
//
// Conventions of every primitive in platform/vector: n is a signed 32-bit
// count and a count of 0 or less does nothing (reductions then give 0).
// Arrays need no particular alignment; 32-byte aligned arrays run fastest.
// Out-of-place forms accept a destination equal to a source (the same
// pointer); partly overlapping arrays are not supported except by Move.
// Everything here is real-time safe: no allocation, no locks, no throw.
//
// Cost: one pass of loads and stores (memcpy/memset speed).
#pragma once

#include <cstdint>

namespace zvec {

// dst[i] = src[i]. dst equal to src does nothing; other overlap: use Move.
void Copy(const float* src, float* dst, int32_t n);
void Copy(const double* src, double* dst, int32_t n);
void Copy(const int64_t* src, int64_t* dst, int32_t n);

// dst[i] = src[i] as if through a temporary: the arrays may overlap.
void Move(const float* src, float* dst, int32_t n);
void Move(const double* src, double* dst, int32_t n);

// dst[i] = value.
void Set(float value, float* dst, int32_t n);
void Set(double value, double* dst, int32_t n);

// dst[i] = +0.
void Zero(float* dst, int32_t n);
void Zero(double* dst, int32_t n);

// Reverses the order of the n elements in place.
void Reverse(float* srcDst, int32_t n);
void Reverse(double* srcDst, int32_t n);

}  // namespace zvec
