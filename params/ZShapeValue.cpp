#include "params/ZShapeValue.h"

#include <cmath>

#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsNode.h"

ZShapeValue::ZShapeValue(const ZValueReference& reference) : ZBoundValue(reference, 0.0, kMaxPosition) {
  inc_ = kQuantum;
  maxinc_ = 10.0 * kQuantum;
}

void ZShapeValue::LoadDefinition(const ZDataNode& node) {
  ZBoundValue::LoadDefinition(node);
  if (node.HasAttribute(ZHashedName("step"))) {
    const double step = node.GetAttribute().GetDouble();
    // A grid finer than 1e-9 would overflow the rounding.
    if (step >= 1e-9 && step <= kMaxPosition) factor_ = 1.0 / step;
  }
  inc_ = Step();
  maxinc_ = 10.0 * Step();
}

void ZShapeValue::Clamp() {
  const double v = Value();
  // Dividing by the factor gives the double nearest to the decimal grid
  // point (3.14, not 3.1400000000000001).
  StoreShared(*value_, std::isnan(v) ? min_ : std::floor(v * factor_ + 0.5) / factor_);
  changed_ = true;
  ZBoundValue::Clamp();
}

ZString ZShapeValue::GetText() const { return ZSignalGenerator::GetShapeName(Value()); }

ZString ZShapeValue::GetNormalizedText(double n) const { return ZSignalGenerator::GetShapeName(FromNormalized(n)); }
