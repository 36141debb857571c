// The compander's ratio: a linear value whose text is a ratio.
//   text of b   "Infinity" at 20 (within 1e-10); "{0.2} : 1" for b >= 1;
//               "1 : {0.2}" of 2 - b below (an expansion)
//   parsing     "1 : x" gives 2 - x; any other text is a plain number (a
//               comma taken as the decimal point); the range limits it
#pragma once

#include "core/ZString.h"
#include "params/ZFormattedParameters.h"
#include "params/ZNumericValue.h"

class ZRatioValue : public ZNumericValue {
 public:
  ZRatioValue();

  ZString GetText() const override { return TextOf(Value()); }
  ZString GetNormalizedText(double n) const override { return TextOf(FromNormalized(n)); }
  double ParseNormalized(const ZString& text) const override;
  void SetFromText(const ZString& text) override;
  void OnRangeChanged() override;

  static ZString TextOf(double ratio);
  // The number a text stands for, before the range limits it.
  static double ParseRatio(const ZString& text);
};

class ZRatioParameter : public ZFormattedParameter {
 public:
  ZRatioParameter();
};
