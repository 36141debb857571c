// Curve-segment kernels with float output: each envelope curve type
// evaluated over a run of x values, and the layout of the coefficient
// records they read.
//
// A coefficient record is an array of doubles kept by the segment object;
// the kernels only read the positions named below for their shape and
// ignore the others (the segment keeps its own values there). The same
// records serve the double kernels (ZCurveSegmentKernelsDouble.h).
//
// Two calling forms:
//   Render...(record, dst, x0, dx, n): dst[k] = y(x0 + k * dx), the
//     positions formed in double; the vector part advances its lanes by
//     a whole group at a time (4 positions in the SSE build, 8 in AVX2, 16
//     in AVX-512) and the last few samples restart from x0 + m * dx (m
//     samples done), so positions may differ from the exact x0 + k * dx in
//     the last bits of the double.
//   Map...(record, dst, x, n): dst[i] = y(x[i]); dst may be exactly x.
// The formulas below are the SSE build's; the AVX2 and AVX-512 builds fuse
// a product and the following sum and take lane approximations of powf and
// sinf in their vector groups, within the bounds that
// avx2/ZCurveSegmentAvx2.h states.
// A count of zero or less writes nothing. No alignment is required. No
// state, no allocation, no lock, no throw: any thread may call them, the
// audio thread too. Non-finite coefficients or positions propagate into
// the results, apart from the clamps stated per shape.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

// Record positions, by shape.
struct ZLinearSegmentRecord {
  static constexpr int32_t kOffset = 1;  // b
  static constexpr int32_t kSlope = 2;   // a
};

// Also the first positions of the root-quadratic record.
struct ZQuadraticSegmentRecord {
  static constexpr int32_t kA = 0;
  static constexpr int32_t kB = 1;
  static constexpr int32_t kC = 2;
};

// y = (a * u + b) * u + c with u = u0 + s * sqrt(max(d1 * x + d0, 0)).
// Position 3 holds a 32-bit flag read only by the segment: set, the curve
// is a plain quadratic in x and the segment calls the quadratic kernels.
struct ZRootQuadraticSegmentRecord : ZQuadraticSegmentRecord {
  static constexpr int32_t kPlainQuadraticFlag = 3;
  static constexpr int32_t kU0 = 5;
  static constexpr int32_t kD0 = 6;
  static constexpr int32_t kD1 = 7;
  static constexpr int32_t kS = 8;
};

struct ZCubicSegmentRecord {
  static constexpr int32_t kA = 0;
  static constexpr int32_t kB = 1;
  static constexpr int32_t kC = 2;
  static constexpr int32_t kD = 3;
};

// t = x + shift; y = t * q1 + q0 + t * t * (t * q3 + q2 + t * t * q4).
struct ZQuarticSegmentRecord {
  static constexpr int32_t kShift = 0;
  static constexpr int32_t kQ4 = 1;
  static constexpr int32_t kQ3 = 2;
  static constexpr int32_t kQ2 = 3;
  static constexpr int32_t kQ1 = 4;
  static constexpr int32_t kQ0 = 5;
  static constexpr int32_t kSize = 6;
};

// y = y0 + r * (1 - max(1 - (k * (x + s))^p, 0)^q).
struct ZPowerSegmentRecord {
  static constexpr int32_t kShift = 0;   // s
  static constexpr int32_t kScale = 1;   // k
  static constexpr int32_t kOffset = 2;  // y0
  static constexpr int32_t kRange = 3;   // r
  static constexpr int32_t kExponentP = 4;
  static constexpr int32_t kExponentQ = 5;
  static constexpr int32_t kSize = 6;
};

// Two pieces of one shape (quartic or power): the first record below the
// split, the second from the split on (x equal to the split included).
struct ZSplitSegmentRecord {
  static constexpr int32_t kFirst = 0;
  static constexpr int32_t kSecond = 6;
  static constexpr int32_t kSplit = 12;
  static constexpr int32_t kSize = 13;
};

// The step and periodic shapes measure x from an origin x1 and multiply
// the difference by a rate: steps per unit of x (steps), level changes,
// that is half periods, per unit (square), periods per unit (saw,
// triangle) or radians per unit (sine).
struct ZStepsSegmentRecord {
  static constexpr int32_t kOrigin = 1;  // x1
  static constexpr int32_t kOffset = 2;  // y0
  static constexpr int32_t kRate = 4;
  static constexpr int32_t kHeight = 5;  // h
};

struct ZSquareSegmentRecord {
  static constexpr int32_t kOrigin = 1;  // x1
  static constexpr int32_t kLevel0 = 2;  // L0
  static constexpr int32_t kLevel1 = 3;  // L1
  static constexpr int32_t kRate = 5;
};

struct ZSawSegmentRecord {
  static constexpr int32_t kOrigin = 1;     // x1
  static constexpr int32_t kOffset = 2;     // y0
  static constexpr int32_t kAmplitude = 3;  // A
  static constexpr int32_t kRate = 4;
};

// Triangle and sine.
struct ZWaveSegmentRecord {
  static constexpr int32_t kOrigin = 1;     // x1
  static constexpr int32_t kOffset = 2;     // y0
  static constexpr int32_t kAmplitude = 3;  // A
  static constexpr int32_t kRate = 5;
};

namespace zkernel {

// Render form: (record, dst, x0, dx, n). Map form: (record, dst, x, n).
using ZRenderSegmentFloat = void(const double* record, float* dst, double x0, double dx, int32_t n);
using ZMapSegmentFloat = void(const double* record, float* dst, const float* x, int32_t n);

// y = a * x + b. Render: the ramp (x0 * a + b) + k * (dx * a) in double,
// each value rounded to float. Map: ScaleAndOffset with float(a) and
// float(b), in float. Cost: one add and a conversion (render) or one
// multiply and add (map) per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderLinearSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapLinearSegment;

// y = (a * x + b) * x + c in float: the coefficients and the position
// rounded to float first. Cost: two multiplies and adds per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderQuadraticSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapQuadraticSegment;

// Root quadratic (see ZRootQuadraticSegmentRecord) in double, the result
// rounded to float. A negative or NaN radicand counts as 0, so u = u0.
// Cost: one square root and five multiplies and adds per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderRootQuadraticSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapRootQuadraticSegment;

// y = ((a * x + b) * x + c) * x + d in double, rounded to float.
// Cost: three multiplies and adds per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderCubicSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapCubicSegment;

// Quartic about a shifted origin (see ZQuarticSegmentRecord) in double,
// rounded to float; the render form ramps t from x0 + shift. The split
// form chooses per element on the float x taken to double: x < split the
// first record, otherwise the second. There is no split render form: the
// segment renders each piece with RenderQuarticSegment. Cost: about eight
// multiplies and adds per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderQuarticSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapQuarticSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapSplitQuarticSegment;

// Power curve (see ZPowerSegmentRecord) in float with the float power
// function; the inner base is not clamped (a negative base with a
// non-integer p gives NaN), the outer base max(1 - u^p, 0) takes 0 for a
// NaN. The render form writes the positions with FillRamp, or float(x0)
// into every element when abs(dx) < 1e-10, and shapes them in place. The
// split form is in double with the double power function, rounded to
// float, x < split taking the first record. Cost: two power calls per
// sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderPowerSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapPowerSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapSplitPowerSegment;

// The rest compute in float, x1 subtracted from the float position and the
// difference then multiplied by the rate; trunc converts toward zero to a
// 32-bit integer (a NaN or out-of-range product gives the most negative
// one), frac(v) = v - floor(v). Render forms: steps and sine write the
// positions with FillRamp (or the constant fill when abs(dx) < 1e-10) and
// shape them in place; square, saw and triangle take float(x0 + k * dx)
// from a double ramp advanced by repeated addition.

// y = y0 + h * trunc(rate * (x - x1)). Cost: a conversion pair per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderStepsSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapStepsSegment;

// L0 when trunc(rate * (x - x1)) is even, L1 when odd (two's complement:
// -1 gives L1). Cost: one conversion per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderSquareSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapSquareSegment;

// y = y0 + A * frac(rate * (x - x1)); periodic left of x1 too.
// Cost: one floor per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderSawSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapSawSegment;

// y = y0 + A * (1 - abs(2 * frac(rate * (x - x1)) - 1)). Cost: one floor
// per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderTriangleSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapTriangleSegment;

// y = y0 + A * sin(rate * (x - x1) - 1.5707964f) with the float sine: the
// minimum y0 - A at x1. Cost: one sine call per sample.
extern ZKernelSlot<ZRenderSegmentFloat> RenderSineSegment;
extern ZKernelSlot<ZMapSegmentFloat> MapSineSegment;

}  // namespace zkernel
