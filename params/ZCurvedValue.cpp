/*
 * Holds the arithmetic shared by the squared and quartic value types: block curves that do nothing
 * for an empty block, roots that treat negative input as 0, and the fine step.
 */
#include "params/ZCurvedValue.h"

#include <cmath>

#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "platform/vector/ZVectorArith.h"

namespace zcurve {

void SquareInPlace(double* values, int32_t count) {
  if (count > 0) zvec::Square(values, count);
}

void SquareInPlace(float* values, int32_t count) {
  if (count > 0) zvec::Square(values, count);
}

void FourthPowerInPlace(double* values, int32_t count) {
  if (count > 0) zkernel::FourthPowerDouble(values, values, count);
}

void FourthPowerInPlace(float* values, int32_t count) {
  if (count > 0) zkernel::RaiseToFourth(values, values, count);
}

double SquareRoot(double x) { return std::sqrt(x > 0.0 ? x : 0.0); }

double FourthRoot(double x) { return std::sqrt(std::sqrt(x > 0.0 ? x : 0.0)); }

bool StepFineCurved(ZNumericValue& value, int32_t steps) {
  const double n = value.Max() != value.Min() ? value.ToNormalized(value.Value()) : 0.0;
  // The step is taken in position, not in value: four steps from 0.5 reach 0.501, which
  // FromNormalized turns back into a value.
  const double next = ZValuePart::Clamp01(n + steps * 0.00025);
  const double x = value.FromNormalized(next);
  // The value is marked changed even when the step leaves it where it was, for instance at either
  // end.
  value.SetChanged();
  bool moved = false;
  if (x != value.Value()) {
    value.StoreRaw(x);
    moved = true;
  }
  value.Clamp();
  return moved;
}

}  // namespace zcurve
