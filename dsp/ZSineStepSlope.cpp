/*
 * Evaluates the sine's slope over a step without a division, so equal inputs bring no zero
 * divisor.
 */
#include "dsp/ZSineStepSlope.h"

namespace zwaveshaper {

namespace {

double SeriesPairAt(double t, int n) { return kSincSeries[n] + kSincSeries[n + 1] * t; }

double SincSeriesAt(double x) {
  const double t = x * x;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double low = SeriesPairAt(t, 0) + t2 * SeriesPairAt(t, 2);
  const double high = SeriesPairAt(t, 4) + t2 * SeriesPairAt(t, 6);
  return low + t4 * high;
}

}  // namespace

double SineStepSlope(double previous, double c) {
  const double m = (previous + c) * 0.5;
  const double h = (c - previous) * 0.5;
  // For previous = c = 1, h is 0 and S(h) is 1, leaving sin(1) = 0.841.
  return m * SincSeriesAt(m) * SincSeriesAt(h);
}

}  // namespace zwaveshaper
