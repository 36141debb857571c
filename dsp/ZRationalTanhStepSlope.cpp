/*
 * Computes the curve's mean slope over one short step from an atanh series, and hands longer steps
 * back to the caller.
 */
#include "dsp/ZRationalTanhStepSlope.h"

#include <cmath>

namespace zwaveshaper {

namespace {

double AtanhPairAt(double t, int n) { return kAtanhSeries[n] + kAtanhSeries[n + 1] * t; }

double AtanhSeriesAt(double t) {
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double low = AtanhPairAt(t, 0) + t2 * AtanhPairAt(t, 2);
  const double high = AtanhPairAt(t, 4) + t2 * AtanhPairAt(t, 6);
  return low + t4 * high;
}

}  // namespace

bool RationalTanhStepSlope(double previous, double c, double* slope) {
  const double sum = previous + c;
  const double d = c - previous;
  const double squares = (c * c + previous * previous) + 6.0;
  // From 0 to 1 the test is 1 <= 0.125 * 7, which fails; from 0 to 0.5 it is 0.25 <= 0.78, which
  // passes.
  if (!(std::fabs(d * sum) <= kAtanhSeriesLimit * squares)) return false;
  const double r = sum / squares;
  const double s = d * r;
  *slope = sum * (1.0 / 18.0) + ((8.0 / 3.0) * r) * AtanhSeriesAt(s * s);
  return true;
}

}  // namespace zwaveshaper
