// A plain number around zero: "0" when |value| < 1e-10 (so that a value
// that rounds to zero never shows as "+0.00"), else the format
// "{0;+.02}"; its reference position is the middle of the range.
#pragma once

#include "params/ZBoundValue.h"

class ZSignedValue : public ZBoundValue {
 public:
  ZSignedValue();
  ZSignedValue(const ZValueReference& reference, double min, double max);

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;
};
