/*
 * Sets up a stepped number whose texts are shape names, and corrects its increments each time the
 * range or definition changes.
 */
#include "params/ZShapeMixValue.h"

#include "modulation/generator/ZSignalGenerator.h"

ZShapeMixValue::ZShapeMixValue() {
  min_ = 0.0;
  max_ = kMaxPosition;
  default_ = kInitial;
  storage_ = kInitial;
  // During construction this runs this class's own override, so the increments are already on the
  // grid.
  OnRangeChanged();
}

void ZShapeMixValue::LoadDefinition(const ZDataNode& node) {
  ZStepValue::LoadDefinition(node);
  // The increments again from the range, now against the step read last.
  OnRangeChanged();
}

void ZShapeMixValue::OnRangeChanged() {
  // The base recomputes both increments from the range, so the correction has to follow it.
  ZStepValue::OnRangeChanged();
  KeepIncrementsOnTheGrid();
}

void ZShapeMixValue::KeepIncrementsOnTheGrid() {
  if (inc_ < Step()) {
    inc_ = Step();
    maxinc_ = 10.0 * inc_;
  }
}

ZString ZShapeMixValue::GetText() const { return ZSignalGenerator::GetShapeName(Value()); }

ZString ZShapeMixValue::GetNormalizedText(double n) const {
  return ZSignalGenerator::GetShapeName(FromNormalized(n));
}
