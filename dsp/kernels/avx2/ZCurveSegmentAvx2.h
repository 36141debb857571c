// AVX2 builds of the float curve-segment kernels (see
// dsp/kernels/ZCurveSegmentKernels.h for what each computes). Declarations
// only: the slot file that includes this has no ISA flags.
//
// What differs from the SSE build (the reference), and by how much, in
// float ulps: the largest differences measured (2000 random records of
// each polynomial and periodic shape over 256 x each, and the figures
// given for power and sine), with the bound that
// tests/dsp/ZWideCurveSegmentTest.cpp holds in brackets where it differs:
//   Fused: a product followed by a sum is one multiply-add (the
//     polynomials' Horner steps, the last step y0 + a * f of the steps,
//     saw, triangle, power and sine shapes). Differences, the arguments of
//     floor, trunc, pow and sin, and the order of operations stay the SSE
//     build's, so the sine and the powers see the SSE build's arguments.
//   Render positions: lane k of the first group x0 + k * dx (fused), later
//     groups add 8 * dx (16 * dx in AVX-512), the rest restarts from
//     x0 + m * dx; they differ from the SSE build's in the last bits of
//     the double (power, steps and sine take FillRamp's, which are the
//     same in every build).
//   Root quadratic, cubic, quartic (one and two pieces), linear render:
//     computed in double, rounded once: no difference measured [1 ulp of
//     the result].
//   Quadratic, in float: 2 ulps at |a| x^2 + |b x| + |c|, the size of its
//     terms (fused Horner steps where they cancel); steps, saw, triangle:
//     1 ulp at the size of their values (|y0| + |A|, for the steps
//     |y0| + |h n|).
//   Power (in the groups ApproxPow, u^p and w^q, the last 1-3 values
//     powf): against powf, at the larger of the curve's end values, 20
//     ulps measured over 5e6 values of random envelope records (c in
//     [-1, 1], x inside the segment) [24]. Near the end of a curve with
//     p > 1, where 1 - u^p cancels, the float formula is far from the
//     exact curve in every build (up to 1.3e4 ulps of 1 at p = 4.5, SSE
//     included) and the approximations' few ulps of u^p grow with it: up
//     to 224 ulps measured over the last 3000 floats below u = 1, p from
//     1.1 to 20 [256]. A group holding a base below zero is computed with
//     powf, so a negative base gives powf's value as in the SSE build.
//   Sine (in the groups ApproxSin, the last 1-3 values sinf): 2 ulps of
//     |centre| + |amplitude| measured over 5e6 values of waves of 1 to 64
//     cycles, arguments up to 400 radians [2].
//   Linear map, two-piece power, square: the SSE build's bits (the map
//     calls ScaleAndOffset through the table; the two-piece power calls
//     pow in double for every value; the square render steps its position
//     by repeated addition, one value at a time, as the SSE build does).
// Cost: the SSE build's per element, 8 lanes at a time (the double shapes
// 2 x 4 double lanes per 8 floats); the power and sine shapes replace two
// powf or one sinf per element with the lane approximations.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZCurveSegmentBuildDeclarations.h"

// The linear map, which serves the AVX-512 level too.
void MapLinearSegment(const double* record, float* dst, const float* x, int32_t n);

}  // namespace zkernel::avx2
