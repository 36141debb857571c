/*
 * Produces one float per sample for a block in curve-inverted positions, so the ramp and any
 * modulation go in before the curve and the range is applied last.
 */
#include "params/ZRampedParameter.h"

#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "params/ZParameterModulation.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

double RampPositionOf(const ZRealValue<double>& v, double x) {
  double fraction = (x - v.Min()) / (v.Max() - v.Min());
  if (fraction > 1.0) fraction = 1.0;
  if (fraction < 0.0) fraction = 0.0;
  return v.CurveInverse(fraction);
}

}  // namespace

void ZRampedParameter::FillBlock(const ZContinuousParameter<double>& parameter, const ZProcessingContext* context,
                                 int32_t n, float* out) {
  // Also keeps the division by n below away from zero.
  if (n <= 0) return;
  const ZRealValue<double>& v = parameter.Part();
  const double a = RampPositionOf(v, parameter.RampStart());
  const double b = RampPositionOf(v, parameter.RampEnd());
  // Dividing by n rather than n - 1 leaves b to the next block: a = 0, b = 1, n = 4 gives 0, 0.25,
  // 0.5, 0.75.
  const double s = (b - a) / n;
  const bool modulated = parameter.ModulationActive() != 0;
  // A modulated parameter without its ramp flag holds a for the whole block, even when b differs.
  const bool ramp = std::fabs(s) >= 1e-10 && (!modulated || parameter.RampFlag() != 0);
  if (ramp)
    zkernel::FillRamp(out, n, a, s);
  else
    zvec::Set(static_cast<float>(a), out, n);
  if (modulated) {
    if (ZParameterModulation* modulation = parameter.GetModulation()) modulation->ApplyToBlock(context, out, n);
  }
  v.CurveArrayFloat(out, n);
  zkernel::ScaleAndOffset(out, out, n, static_cast<float>(v.Max() - v.Min()), static_cast<float>(v.Min()));
}
