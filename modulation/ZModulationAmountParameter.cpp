/*
 * Bends a normalized position with a signed square around 0.5, undoes it with a signed root, and
 * gives the amount parameter that response.
 */
#include "modulation/ZModulationAmountParameter.h"

#include <cmath>
#include <memory>

#include "params/ZCurvedValue.h"

namespace {

inline double BendAmountTowardsCentre(double n) {
  // For example 0.75 gives b = 0.5 and returns 0.625, and 0.25 returns 0.375. A plain square would
  // lose the sign and fold the lower half onto the upper.
  const double b = 2.0 * n - 1.0;
  return 0.5 + 0.5 * b * std::fabs(b);
}

}  // namespace

double ZBipolarCurveValue::Curve(double n) const { return BendAmountTowardsCentre(n); }

double ZBipolarCurveValue::CurveInverse(double c) const {
  const double b = 2.0 * c - 1.0;
  // The sign is taken out first because the root of a negative b is not a number: 0.375 gives b =
  // -0.25 and returns 0.25.
  return b >= 0.0 ? 0.5 + 0.5 * std::sqrt(b) : 0.5 - 0.5 * std::sqrt(-b);
}

void ZBipolarCurveValue::CurveArray(double* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = BendAmountTowardsCentre(values[i]);
}

void ZBipolarCurveValue::CurveArrayFloat(float* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = static_cast<float>(BendAmountTowardsCentre(values[i]));
}

bool ZBipolarCurveValue::StepFine(int32_t steps) { return zcurve::StepFineCurved(*this, steps); }

ZModulationAmountParameter::ZModulationAmountParameter()
    : ZPercentParameter(std::make_unique<ZBipolarCurveValue>("{0.2}")) {
  ZNumericValue& v = Value();
  v.SetRange(0.0, 1.0);
  v.SetDefault(0.0);
  v.StoreRaw(0.0);
  v.SetChanged();
}
