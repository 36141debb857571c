/*
 * Snaps a shape position to its grid before the range limits it, and takes its increments from the
 * grid instead of the range.
 */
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
    // Not-a-number fails both comparisons, so the former grid stays.
    const double step = node.GetAttribute().GetDouble();
    // A grid finer than 1e-9 would overflow the rounding.
    if (step >= 1e-9 && step <= kMaxPosition) factor_ = 1.0 / step;
  }
  // Needed after the base load, whose increments come from the range.
  inc_ = Step();
  maxinc_ = 10.0 * Step();
}

void ZShapeValue::Clamp() {
  // With factor 100, 3.147 becomes 314.7, then 315, and is stored as 3.15.
  StoreShared(*value_, OnGrid(Value()));
  changed_ = true;
  ZBoundValue::Clamp();
}

double ZShapeValue::Clamped(double v) const { return ZBoundValue::Clamped(OnGrid(v)); }

ZString ZShapeValue::GetText() const { return ZSignalGenerator::GetShapeName(Value()); }

ZString ZShapeValue::GetNormalizedText(double n) const { return ZSignalGenerator::GetShapeName(FromNormalized(n)); }
