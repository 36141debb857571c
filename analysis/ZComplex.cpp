/*
 * Divides complex numbers in place by scaling with the ratio of the divisor's smaller part to its
 * larger one.
 */
#include "analysis/ZComplex.h"

#include <cmath>

#include "core/ZException.h"

namespace {

// Zero for the division: equal to 0.0, or not a number.
bool IsZeroOrNan(double v) { return v == 0.0 || std::isnan(v); }

[[noreturn]] void RaiseDivisionByZero() { throw ZException(ZString("Complex division by zero.")); }

}  // namespace

ZComplex& ZComplex::DivideBy(const ZComplex& d) {
  const double c = d.re;
  const double e = d.im;
  // For (1 + 2i) / (3 + 4i), r = 0.75 and den = 6.25, giving 0.44 + 0.08i.
  if (std::fabs(e) >= std::fabs(c)) {
    if (IsZeroOrNan(e)) RaiseDivisionByZero();
    const double r = c / e;
    const double den = c * r + e;
    if (IsZeroOrNan(den)) RaiseDivisionByZero();
    // The old real part is saved because the imaginary result needs it after re is overwritten.
    const double p = re;
    re = (p * r + im) / den;
    im = (im * r - p) / den;
  } else {
    if (IsZeroOrNan(c)) RaiseDivisionByZero();
    const double r = e / c;
    const double den = e * r + c;
    if (IsZeroOrNan(den)) RaiseDivisionByZero();
    const double p = re;
    re = (p + im * r) / den;
    im = (im - p * r) / den;
  }
  return *this;
}
