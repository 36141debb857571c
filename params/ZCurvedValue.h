// The curved forms of a value type: the normalized position n maps to the
// range fraction n^2 (squared) or n^4 (quartic), so that the low end of the
// range gets the finer resolution.
//
//   Curve, CurveInverse       n^2 / sqrt(max(0, x)), n^4 / fourth root
//   CurveArray(Float)         the curve over a block in place: the vector
//                             square, or the fourth-power kernel; one pass,
//                             no allocation (audio thread)
//   StepFine(steps)           1/4000 of the normalized range per step,
//                             clamped to [0, 1]; whether the value moved
//
// ZSquaredCurve<Base> and ZQuarticCurve<Base> add the curve to any value
// type over ZNumericValue; they keep Base's constructors.
#pragma once

#include <cstdint>

#include "params/ZNumericValue.h"

namespace zcurve {

void SquareInPlace(double* values, int32_t count);
void SquareInPlace(float* values, int32_t count);
void FourthPowerInPlace(double* values, int32_t count);
void FourthPowerInPlace(float* values, int32_t count);
double FourthRoot(double x);
double SquareRoot(double x);
// The fine step of the curved value types on any value part.
bool StepFineCurved(ZNumericValue& value, int32_t steps);

}  // namespace zcurve

template <typename Base>
class ZSquaredCurve : public Base {
 public:
  using Base::Base;

  double Curve(double n) const override { return n * n; }
  double CurveInverse(double x) const override { return zcurve::SquareRoot(x); }
  void CurveArray(double* values, int32_t count) const override { zcurve::SquareInPlace(values, count); }
  void CurveArrayFloat(float* values, int32_t count) const override { zcurve::SquareInPlace(values, count); }
  bool StepFine(int32_t steps) override { return zcurve::StepFineCurved(*this, steps); }
};

template <typename Base>
class ZQuarticCurve : public Base {
 public:
  using Base::Base;

  double Curve(double n) const override { return n * n * (n * n); }
  double CurveInverse(double x) const override { return zcurve::FourthRoot(x); }
  void CurveArray(double* values, int32_t count) const override { zcurve::FourthPowerInPlace(values, count); }
  void CurveArrayFloat(float* values, int32_t count) const override { zcurve::FourthPowerInPlace(values, count); }
  bool StepFine(int32_t steps) override { return zcurve::StepFineCurved(*this, steps); }
};
