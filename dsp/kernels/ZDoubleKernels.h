// Elementwise kernels over arrays of doubles and of interleaved complex
// doubles (element 2k the real part or x, 2k + 1 the imaginary part or y).
//
// Common rules: counts are element counts (pair counts for the complex
// kernels); a count of zero or less writes nothing; no alignment is
// required; dst may be exactly src, never a partial overlap. The kernels
// keep no state, allocate nothing, take no lock and never throw, so any
// thread may call them, the audio thread too. The SSE build is the
// reference; the wide builds fuse nothing but the ramp's one multiply-add
// and give its results bit for bit elsewhere.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// out[k] = start + k * step. The SSE build accumulates: two lanes start at
// start and start + step and advance by 2 * step per store while four or
// more values remain; the last zero to three restart at
// start + (n & ~3) * step and add step per value. The wide builds round
// each value once, as fma(k, step, start) on the exact index k. Returns the
// value that would follow the last one written, formed the same way
// (start when n <= 0). Cost: about one add (wide: one fused
// multiply-add) per value, no allocation.
extern ZKernelSlot<double(double* out, int32_t n, double start, double step)> FillRampDouble;

// dst[k] = max(low, min(high, src[k])): the upper bound first, so every
// element becomes low when low > high. A NaN element stays NaN (it is the
// operand that wins both comparisons on NaN), so a fault upstream stays
// visible instead of turning into a bound. Cost: n compares and selects,
// no allocation.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n, double low, double high)> ClampDouble;

// dst[k] = (src[k] + offset) * scale: offset first, as the arguments read.
// Cost: n adds and multiplies, no allocation.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n, double offset, double scale)> OffsetScaleDouble;

// dst[k] = src[k] * scale + offset: scale first, as the arguments read.
// Cost: n multiplies and adds, never fused in any build; no allocation.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n, double scale, double offset)> ScaleOffsetDouble;

// Each of n pairs (re, im) times g = 1 / sqrt(max(re * re + im * im, 1e-10)).
// The squared length is floored, not the length: a pair shorter than 1e-5
// is scaled by 1e5 instead of reaching unit length, and (0, 0) stays zero.
// Cost: per pair two multiplies, an add, a square root and a division.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n)> NormalizeComplexDouble;

// Each of n pairs (re, im) becomes (-im, re): times i, a quarter turn
// counter-clockwise. The negation flips the sign bit, so (1, 0) gives
// (-0.0, 1). Cost: a swap and a sign flip per pair, no allocation.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n)> MultiplyComplexByIDouble;

// dst[k] = (x * x) * x with x = src[k]. Cost: two multiplies per value.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n)> CubeDouble;

// dst[k] = (x * x) * (x * x) with x = src[k]. Cost: two multiplies per value.
extern ZKernelSlot<void(double* dst, const double* src, int32_t n)> FourthPowerDouble;

}  // namespace zkernel
