/*
 * Keeps a number on multiples of a step, rounding to the grid first and applying the range last.
 */
#include "params/ZStepValue.h"

#include <cmath>

#include "core/ZSharedValue.h"
#include "settings/ZSettingsNode.h"

void ZStepValue::SetStep(double step) {
  // The negated comparison also refuses not-a-number, and the previous step then stays in use.
  if (!(step > 0.0) || !std::isfinite(step)) return;
  step_ = step;
  reciprocal_ = 1.0 / step;
}

void ZStepValue::LoadDefinition(const ZDataNode& node) {
  ZNumericValue::LoadDefinition(node);
  if (node.HasAttribute(ZHashedName("step"))) SetStep(node.GetAttribute().GetDouble());
}

void ZStepValue::Clamp() {
  const double v = Value();
  // Not-a-number is left unrounded, yet still marked changed below.
  if (!std::isnan(v)) StoreShared(*value_, OnGrid(v));
  changed_ = true;
  ZNumericValue::Clamp();
}

double ZStepValue::Clamped(double v) const { return ZNumericValue::Clamped(OnGrid(v)); }
