/*
 * Shows numbers next to zero as a bare "0" and leaves other texts to the base format.
 */
#include "params/ZSignedValue.h"

#include <cmath>

ZSignedValue::ZSignedValue() : ZBoundValue("{0;+.02}") { reference_ = 0.5; }

ZSignedValue::ZSignedValue(const ZValueReference& reference, double min, double max)
    : ZBoundValue(reference, min, max, "{0;+.02}") {
  reference_ = 0.5;
}

ZString ZSignedValue::GetText() const {
  if (std::fabs(Value()) < 1e-10) return ZString("0");
  return ZBoundValue::GetText();
}

ZString ZSignedValue::GetNormalizedText(double n) const {
  // Tests the value n stands for, not n itself, which is usually not 0 at the zero point.
  if (std::fabs(FromNormalized(n)) < 1e-10) return ZString("0");
  return ZBoundValue::GetNormalizedText(n);
}
