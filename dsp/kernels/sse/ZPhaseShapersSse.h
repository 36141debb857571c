// SSE2 helpers that the wavetable and shape kernels share: the cubic table
// read and the phase transforms driven by a shape parameter; and the cubic
// read of an array at fixed-point positions behind the fractional read.
// None has a slot of its own; the kernels of this build call them
// directly.
//
// Shape parameter of output sample i: params[(start + i) >> (shift & 31)],
// so one value serves 2^shift consecutive samples and `start` is the index
// of sample 0 within the caller's block.
//
// Common rules: a count of zero or less does nothing; out may be exactly
// the input array (the kernels shape phases into their output and read the
// table over it in place); no alignment, no allocation, no lock, no throw.
// Groups of four divide with an approximate reciprocal refined by one
// Newton-Raphson step, the last zero to three samples divide exactly, so
// the two may differ in the last bits (and the groups between processors).
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dsp/kernels/sse/ZSseLanes.h"

namespace zkernel::sse {

// The Catmull-Rom cubic through y-1, y0, y1, y2 at t in [0, 1), in float:
// c1 = 0.5 (y1 - y-1), c2 = (y-1 + 2 y1) - 0.5 (5 y0 + y2),
// c3 = 0.5 ((y2 - y-1) + 3 (y0 - y1)), value ((c3 t + c2) t + c1) t + y0.
// One evaluation order for every cubic read, so the vector and the scalar
// roads agree bit for bit on the same points.
inline float CubicInterpolate(float ym1, float y0, float y1, float y2, float t) {
  const float c1 = 0.5f * (y1 - ym1);
  const float c2 = (ym1 + 2.0f * y1) - 0.5f * (5.0f * y0 + y2);
  const float c3 = 0.5f * ((y2 - ym1) + 3.0f * (y0 - y1));
  return ((c3 * t + c2) * t + c1) * t + y0;
}

inline __m128 CubicInterpolate(__m128 ym1, __m128 y0, __m128 y1, __m128 y2, __m128 t) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 c1 = _mm_mul_ps(half, _mm_sub_ps(y1, ym1));
  const __m128 c2 = _mm_sub_ps(_mm_add_ps(ym1, _mm_mul_ps(_mm_set1_ps(2.0f), y1)),
                               _mm_mul_ps(half, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(5.0f), y0), y2)));
  const __m128 c3 =
      _mm_mul_ps(half, _mm_add_ps(_mm_sub_ps(y2, ym1), _mm_mul_ps(_mm_set1_ps(3.0f), _mm_sub_ps(y0, y1))));
  __m128 v = _mm_add_ps(_mm_mul_ps(c3, t), c2);
  v = _mm_add_ps(_mm_mul_ps(v, t), c1);
  return _mm_add_ps(_mm_mul_ps(v, t), y0);
}

// num / den with the reciprocal estimate r refined once: q = num * r,
// then q + (num - den * q) * r. About 22 good bits; not always the
// correctly rounded quotient.
inline __m128 DivideRefined(__m128 num, __m128 den) {
  const __m128 r = _mm_rcp_ps(den);
  const __m128 q = _mm_mul_ps(num, r);
  return _mm_add_ps(q, _mm_mul_ps(_mm_sub_ps(num, _mm_mul_ps(den, q)), r));
}

// The shape parameters of samples first .. first + 3 of a block.
inline __m128 GatherParams(const float* params, int32_t first, int32_t shift) {
  return _mm_setr_ps(params[first >> shift], params[(first + 1) >> shift], params[(first + 2) >> shift],
                     params[(first + 3) >> shift]);
}

// out[i] = the cubic of the table at phases[i]: x = phase * 8192, k its
// floor, t = x - k; points k - 1 .. k + 2. Groups of four compute in float
// and take the points modulo 8192; the last zero to three compute x in
// double (t rounded to float) and read the points directly, the guards at
// -1, 8192 and 8193 serving the ends. `table` is the address of sample 0.
// Negative phases wrap. Cost: about a dozen float operations per sample.
void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n);

// The knee: c = 0.98 p + 0.01; out = 0.5 a / c for a <= c, else
// 0.5 + 0.5 (a - c) / (0.99 - 0.98 p), with a = phases[i]. A phase equal to
// c gives 0.5 (exactly on the one-at-a-time road). Cost: two divisions.
void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);

// The knee of a = |2 phases[i] - 1|: the phase folded into a triangle (1 at
// the ends of the period, 0 in its middle), then bent as ShapePhaseKnee.
void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n);

// out[i] = in[i] + p, not wrapped (the table reads wrap). One add each.
void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n);

// q = p * p * 100 + 2 steps per period; out = floor(phases[i] * q) / q with
// the floor toward minus infinity, in float. Cost: one division each.
void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);

// data[i] *= sin(6.2831855 * phases[i] * (1 + 15 p)), the single-precision
// sine per sample: 1 to 16 sine periods per table period. Cost: one sinf.
void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);

// What ReadCubicAtPositions reads: the array (the point y-1 of a position
// with integer part i is base[i]) and whether groups of four evenly spaced
// positions may be read as runs of consecutive elements.
struct CubicPositionReader {
  const float* base;
  bool contiguous;
};

// out[k] = the cubic through base[i], base[i + 1], base[i + 2], base[i + 3]
// (as y-1 .. y2) at t = f * 2^-32 in float, for positions[k] in 32.32 form:
// i the signed upper half, f the unsigned lower half. Fraction 0 returns
// base[i + 1] exactly. Every position must have i >= 0 and i + 3 inside the
// array; nothing is checked. With `contiguous` set, a group of four whose
// last integer part is the first plus 3 is taken as evenly spaced (the
// middle two are not looked at) and read as four runs of four elements,
// base[i] .. base[i + 6]; otherwise each position gathers its own points.
// out must not overlap positions. Cost: about a dozen float operations per
// position, 4 loads per group on the run road, 16 otherwise.
void ReadCubicAtPositions(const CubicPositionReader* reader, float* out, const int64_t* positions, int32_t n);

}  // namespace zkernel::sse
