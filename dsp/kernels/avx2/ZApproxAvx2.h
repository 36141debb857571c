// Single-precision approximations of sine, cosine, e^x, ln and power over
// 8 and 4 float lanes, for the AVX2 kernels whose vector groups take these
// functions (the sine waveshaper renderers among them); the values a kernel
// handles one at a time call the C library instead. Polynomials with fused
// multiply-adds, branch-free per lane, no table:
//   ApproxSin, ApproxCos: reduction to the octant by pi/4 in three parts,
//     a degree-7 sine and a degree-8 cosine polynomial, selected by the
//     octant.
//   ApproxExp: e^x = 2^n * e^r, n = round(x/ln 2) (ties to even), r from
//     ln 2 in two parts, e^r by its Taylor series to degree 7, 2^n built in
//     the exponent field.
//   ApproxLog: ln v = e ln 2 + ln(1 + w), 1 + w in [sqrt 0.5, sqrt 2), a
//     degree-10 series.
//   ApproxPow(v, k) = ApproxExp(k * ApproxLog(v)), for v >= 0.
//
// Largest error measured against the double-precision C library, in units
// in the last place of the exact result rounded to float, over 1.6e7
// random arguments per function and range (10^6 in
// tests/dsp/ZLaneApproximationsTest.cpp, which holds the bounds in
// brackets):
//   ApproxSin, ApproxCos, |theta| < 110:   1.54, 1.55 ulp [1.6] of the
//     larger of |result| and 1/64 (near a zero the reduction's absolute
//     error, below 2^-29 there, dominates the few bits the result keeps)
//   ApproxExp, -87 <= x <= 87:             1.06 ulp [1.1]
//   ApproxLog, every normal float:         1.11 ulp [1.15]
//   ApproxPow, v in [0, 1], k in [1/8, 8]: 110 ulp at k ln v = -64.5
//     [3 + 2 |k ln v|]: the rounding of k ln v, times |k ln v|, as any
//     e^(k ln v) loses; results below the normal range within 2^-126
// Special values, exact in every lane: sin/cos of a finite |theta| above
// about 1.69e9 (where the octant no longer fits 32 bits) give +-0 and 1;
// NaN gives NaN and +-inf NaN. exp: NaN gives that NaN, x <= -87.3 and -inf
// 0, x >= 87.3 and +inf +inf. ln: +-0 and subnormals give -inf, +inf +inf,
// NaN that NaN, negative normals and -inf a quiet NaN. pow(0, k > 0) = 0,
// pow(1, k) = 1.
//
// Cost per lane: sine or cosine about 20 operations, exp about 16, ln
// about 25 (the special-value repairs run only when a group holds such a
// lane). Included by AVX2 kernel files only (compiled with -mavx2 -mfma):
// everything sits in an anonymous namespace, so each object keeps its own
// copy and no AVX definition can stand in for another file's code.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZApproxWideLanes.h"

// ApproxTanh and ApproxAtan, with their bounds and special values.
#include "dsp/kernels/wide/ZApproxWideTanhAtan.h"

}  // namespace
}  // namespace zkernel::avx2

// ---- Double precision, for the AVX2 kernels whose vector groups of 4 and
// 2 doubles take pow or sine (the power and sine curve segments); the
// values they handle one at a time call the C library.
//   ApproxLogDouble: ln v = e ln 2 + ln(1 + w), 1 + w in [sqrt 0.5,
//     sqrt 2), w - w^2/2 + w^3 P(w)/Q(w) with P and Q of degree 5 (one
//     division).
//   ApproxExpDouble: e^t = 2^n * e^r, n = round(t/ln 2) (ties to even), r
//     from ln 2 in two parts, e^r by its Taylor series to degree 13, 2^n
//     built in the exponent field.
//   ApproxPowDouble(v, k) = ApproxExpDouble(k * ApproxLogDouble(v)), for
//     v >= 0.
//   ApproxSinDouble: reduction to the octant by pi/4 in three parts, a
//     degree-13 sine and a degree-14 cosine polynomial, selected by the
//     octant.
// Largest error measured against the long double C library, in units in
// the last place of the exact result rounded to double, over 10^7 random
// arguments per function and range (10^6 in
// tests/dsp/ZDoubleLaneApproximationsTest.cpp, which holds the bounds in
// brackets):
//   ApproxSinDouble, |t| < 400:          1.56 ulp [1.6]
//   ApproxExpDouble, -708 <= t <= 708:   0.89 ulp [0.95]
//   ApproxLogDouble, every normal double: 1.18 ulp [1.25]
//   ApproxPowDouble, v in [0, 1], k in [1/20, 20]: 235 ulp at
//     k ln v = -199.7 [3 + 2.5 |k ln v|]: the rounding of ln v and of
//     k ln v, times |k ln v|, as any e^(k ln v) loses; results below
//     e^-708.39 (which gives 0) within 3.1e-308
// Special values, exact in every lane: ln: +-0 and subnormals (negative
// ones too) give -inf, +inf +inf, NaN that NaN, negative normals and -inf
// the quiet NaN 0x7ff8000000000101. exp: NaN gives that NaN, t <= -708.39
// and -inf 0, t >= 708.39 and +inf +inf. pow(0, k > 0) = 0, pow(1, k) = 1,
// pow(+inf, k > 0) = +inf, a NaN base gives that NaN and a negative base
// (also with an integer k) the logarithm's NaN. sin(+-0) = +-0; a finite |t| from about 1.69e9 on (where the octant no
// longer fits 32 bits) gives +-0; +-inf and NaN give NaN.
//
// Cost per lane: ln about 30 operations and a division, exp about 20, sine
// about 25 (the special-value repairs run only when a group holds such a
// lane).
namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZApproxWideDoubleLanes.h"

}  // namespace
}  // namespace zkernel::avx2
