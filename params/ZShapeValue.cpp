#include "params/ZShapeValue.h"

#include <cmath>

#include "modulation/generator/ZSignalGenerator.h"

ZShapeValue::ZShapeValue(const ZValueReference& reference) : ZBoundValue(reference, 0.0, kMaxPosition) {
  inc_ = kQuantum;
  maxinc_ = 10.0 * kQuantum;
}

void ZShapeValue::Clamp() {
  const double v = Value();
  // Dividing by the factor gives the double nearest to the decimal grid
  // point (3.14, not 3.1400000000000001).
  StoreShared(*value_, std::isnan(v) ? min_ : std::floor(v * kFactor + 0.5) / kFactor);
  changed_ = true;
  ZBoundValue::Clamp();
}

ZString ZShapeValue::GetText() const { return ZSignalGenerator::GetShapeName(Value()); }

ZString ZShapeValue::GetNormalizedText(double n) const { return ZSignalGenerator::GetShapeName(FromNormalized(n)); }
