// Curve-segment kernels with double output: the envelope curve types of
// ZCurveSegmentKernels.h over double positions, reading the same records
// (ZLinearSegmentRecord and the others there; the stairs read a
// ZStepsSegmentRecord, the pulses a ZSquareSegmentRecord) and computing
// each formula in double in the grouping written below.
//
// Render...Double(record, dst, x0, dx, n): dst[k] = y(x0 + k * dx).
// Map...Double(record, dst, x, n): dst[i] = y(x[i]); dst may be exactly x.
// A count of zero or less writes nothing. No alignment is required. No
// state, no allocation, no lock, no throw: any thread may call them, the
// audio thread too. Values of x outside the segment are evaluated by the
// same formula.
//
// How the render forms step x: where noted "two lanes by m", the vector
// part runs two lanes from x0 and x0 + dx, each advancing by 2 * dx, and
// the remainder restarts from x0 + m' * dx, m' the count rounded down to a
// multiple of m; so positions carry the rounding of repeated addition.
// That is the SSE build. The AVX2 and AVX-512 builds evaluate the same
// formulas in the same order, unfused, but round each render position once
// (x0 + k * dx by a fused multiply-add on the exact index; the power,
// stairs and wave renders take theirs from FillRampDouble, the pulse
// render keeps the repeated addition). Their power and sine shapes use the
// double lane approximations in vector groups and the C library for a last
// single value and for any group that holds a negative power base; a
// render whose step is below 1e-10 evaluates its position once with the
// library. So every other map, and the pulse render, gives the SSE build's
// bits; the other renders give the SSE map at their own positions (at a
// jump of the stairs or saw a position within rounding of it may land on
// either side); the power curve stays within |r| * (its powers' error
// carried through the curve) + 2 ulp of the SSE build's (about 2e-16 for
// a segment of height 1 away from a vertical end), the sine within
// 2.6 ulp of |A * sin| + 2 ulp of y.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

using ZRenderSegmentDouble = void(const double* record, double* dst, double x0, double dx, int32_t n);
using ZMapSegmentDouble = void(const double* record, double* dst, const double* x, int32_t n);

// y = x * a + b. Render: y itself ramps in two lanes by 4 from
// x0 * a + b with step dx * a. Map: ScaleOffsetDouble with a and b.
// Cost: one add (render) or one multiply and add (map) per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderLinearSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapLinearSegmentDouble;

// y = (a * x + b) * x + c. Render: two lanes by 4. Cost: two multiplies
// and adds per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderQuadraticSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapQuadraticSegmentDouble;

// r = sqrt(max(d1 * x + d0, 0)) * s + u0; y = (a * r + b) * r + c; a NaN
// radicand counts as 0. Render: two lanes by 2. Cost: one square root and
// five multiplies and adds per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderRootQuadraticSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapRootQuadraticSegmentDouble;

// y = ((a * x + b) * x + c) * x + d. Render: two lanes by 4. Cost: three
// multiplies and adds per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderCubicSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapCubicSegmentDouble;

// t = x + shift; y = t * q1 + q0 + t * t * (t * q3 + q2 + t * t * q4).
// Render: t itself in two lanes by 2 from x0 + shift. Split: x < split the
// first record, otherwise the second. Cost: about eight multiplies and adds
// per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderQuarticSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapQuarticSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapSplitQuarticSegmentDouble;

// t = (x + s) * k; u = t^p; v = max(1 - u, 0), 0 for a NaN;
// y = (1 - v^q) * r + y0. Render: positions by FillRampDouble (x0 in
// every element when abs(dx) < 1e-10), shaped in place. Split: x < split
// the first record, otherwise the second. Cost: two power calls per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderPowerSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapPowerSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapSplitPowerSegmentDouble;

// y = trunc((x - x1) * rate) * h + y0, trunc toward zero to a 32-bit
// integer (NaN or out of range gives the most negative one). Render: as
// the power curve. Cost: a conversion pair per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderStairsSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapStairsSegmentDouble;

// L0 when trunc((x - x1) * rate) is even, L1 when odd (-1 is odd).
// Render: x accumulated one dx at a time from x0. Cost: one conversion
// per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderPulseSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapPulseSegmentDouble;

// t = (x - x1) * rate; y = (t - floor(t)) * A + y0. Render: two lanes by
// 2. Cost: one floor per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderSawSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapSawSegmentDouble;

// t = (x - x1) * rate; f = t - floor(t); y = (1 - abs(2f - 1)) * A + y0.
// Render: two lanes by 2. Cost: one floor per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderTriangleSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapTriangleSegmentDouble;

// y = sin((x - x1) * rate - 1.5707963267948966) * A + y0: the minimum
// y0 - A at x1. Render: as the power curve. Cost: one sine call per value.
extern ZKernelSlot<ZRenderSegmentDouble> RenderSineSegmentDouble;
extern ZKernelSlot<ZMapSegmentDouble> MapSineSegmentDouble;

}  // namespace zkernel
