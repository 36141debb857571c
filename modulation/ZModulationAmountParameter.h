// The amount of one modulation entry: a percent parameter whose response is
// bent towards its centre, so that small amounts around the middle of the
// control get the finer resolution.
//
//   ZBipolarCurveValue   ZPercentValue with the curve b = 2n - 1,
//                        c = 0.5 + 0.5 b |b| and its inverse; the array forms
//                        apply it per element (the float form computes in
//                        double). Stepping moves the normalized position by
//                        0.00025 per step, clamped to [0, 1]
//   ZModulationAmountParameter
//                        range 0..1, increments 0.00025 and 0.0025, default
//                        0, value in its own storage, marked changed; the
//                        modulation block then gives each amount its name,
//                        range and default
//
// The curve arrays run on the audio thread when the evaluation maps a
// block: one pass, no allocation.
#pragma once

#include <cstdint>

#include "params/ZPercentParameter.h"
#include "params/ZUnitValues.h"

class ZBipolarCurveValue : public ZPercentValue {
 public:
  using ZPercentValue::ZPercentValue;

  double Curve(double n) const override;
  double CurveInverse(double c) const override;
  void CurveArray(double* values, int32_t count) const override;
  void CurveArrayFloat(float* values, int32_t count) const override;
  bool StepFine(int32_t steps) override;
};

class ZModulationAmountParameter : public ZPercentParameter {
 public:
  ZModulationAmountParameter();
};
