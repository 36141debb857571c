// The sine curve's slope over one step of its antiderivative anti-aliasing.
//
// The mean of sin between two scaled inputs p and c is the divided
// difference (cos p - cos c) / (c - p). Formed from the two cosines it
// cancels: on a slowly moving or quiet signal the difference of two values
// near 1 keeps few correct digits, even in double. By the product-to-sum
// identity it is exactly sin(m) * sin(h) / h with m = (p + c) / 2 and
// h = (c - p) / 2, which has no cancellation. Inside full scale
// (|p|, |c| <= pi/2) both m and h lie within pi/2, where sin(x)/x is its
// Taylor series through x^14 to better than 4e-12 of its value; so the
// slope is m * S(m) * S(h) with S that series in double, good to about
// 2^-37, and rounds to the float the waveshaper uses as the exact quotient
// would (within 0.5 ULP plus that).
//
// One definition for the per-sample operation and the block renderers:
// both call SineStepSlope, and the renderers' lanes compute the same
// operations in the same order, multiply and add rounded apart (no fused
// forms), so every processor gives the same bits.
#pragma once

namespace zwaveshaper {

// sin(x)/x = sum of kSincSeries[n] * x^(2n), n = 0..7, for |x| <= pi/2.
inline constexpr double kSincSeries[8] = {
    1.0,            -1.0 / 6.0,        1.0 / 120.0,        -1.0 / 5040.0,
    1.0 / 362880.0, -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};

// The slope between previous and c, both within pi/2 (not checked): m*S(m)
// times S(h), with m = (previous + c) * 0.5 and h = (c - previous) * 0.5.
// Each series is taken in t = x^2 in pairs p_n = a_n + a_(n+1)*t, joined
// as (p0 + t^2*p2) + t^4*(p4 + t^2*p6): a shorter chain of dependent steps
// than Horner's rule, as accurate here. Callers take the midpoint curve
// value where |c - previous| <= 1e-10, as for every curve. Cost: about 35
// double operations, no library call, no division.
double SineStepSlope(double previous, double c);

}  // namespace zwaveshaper
