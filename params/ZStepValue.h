// A double value kept on a grid: every clamp first rounds the value to the
// nearest multiple of the step (floor(value / step + 0.5) * step), then
// limits it to the range. The step is 0.01 until a definition's "step"
// gives another; it is read after the rest of the definition, so the
// definition's own value is still rounded to 0.01 and the new step applies
// from the next change. A step that is not above 0 is left out (a zero
// grid would send every value to not-a-number).
//
// Display and typed texts are ZNumericValue's (the format, or 4 decimals
// without one).
#pragma once

#include <cmath>

#include "params/ZNumericValue.h"

class ZStepValue : public ZNumericValue {
 public:
  static constexpr double kDefaultStep = 0.01;

  explicit ZStepValue(const char* format = "") : ZNumericValue(format) {}

  void LoadDefinition(const ZDataNode& node) override;
  void Clamp() override;
  double Clamped(double v) const override;

  double Step() const { return step_; }
  void SetStep(double step);

 private:
  // The grid point nearest v; not-a-number stays.
  double OnGrid(double v) const { return std::isnan(v) ? v : std::floor(v * reciprocal_ + 0.5) * step_; }

  double step_ = kDefaultStep;
  double reciprocal_ = 1.0 / kDefaultStep;
};
