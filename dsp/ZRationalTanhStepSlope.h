// The rational tanh curve's slope over one step of its antiderivative
// anti-aliasing, without a logarithm.
//
// The curve u(u^2 + 27)/(9u^2 + 27) is u/9 + (8/3)u/(u^2 + 3), so its mean
// between two scaled inputs p and c is (p + c)/18 plus (4/3) times the
// divided difference of ln(u^2 + 3). Formed from the two logarithms that
// difference cancels on slowly moving or quiet signals. With
// A = c^2 + 3 and B = p^2 + 3, ln A - ln B = 2 atanh(s) for
// s = (A - B)/(A + B) = (c - p) r, r = (c + p)/(c^2 + p^2 + 6), so the
// mean is exactly (c + p)/18 + (8/3) r T(s) with T(s) = atanh(s)/s, which
// has no cancellation. Where |s| <= 1/8, T is its series 1 + s^2/3 + ...
// through s^14 to better than 2^-52 of its value; a longer step (|s| is
// below 0.6 inside full scale) keeps the difference of logarithms, where
// it does not cancel. Quiet and slowly moving signals, the ones that need
// it, take the series.
//
// One definition for the per-sample operation and the block renderers,
// whose lanes compute the same operations in the same order.
#pragma once

namespace zwaveshaper {

// atanh(s)/s = sum of kAtanhSeries[n] * s^(2n), n = 0..7, for |s| <= 1/8.
inline constexpr double kAtanhSeries[8] = {1.0,       1.0 / 3.0,  1.0 / 5.0,  1.0 / 7.0,
                                           1.0 / 9.0, 1.0 / 11.0, 1.0 / 13.0, 1.0 / 15.0};
inline constexpr double kAtanhSeriesLimit = 0.125;

// The slope between previous and c, both within 3 (not checked), for a
// short step: with sum = c + previous, d = c - previous and squares =
// (c*c + previous*previous) + 6, where |d*sum| <= kAtanhSeriesLimit *
// squares (|s| <= 1/8 up to rounding, tested without dividing), r =
// sum/squares and s = d*r, the slope sum*(1/18) + ((8/3)*r)*T(s), T in
// t = s^2 grouped as the sine's series is (dsp/ZSineStepSlope.h). Returns
// false, leaving slope alone, for a longer step (or NaN). Callers take the midpoint curve value where
// |c - previous| <= 1e-10, as for every curve. Cost: one division and
// about 30 double operations.
bool RationalTanhStepSlope(double previous, double c, double* slope);

}  // namespace zwaveshaper
