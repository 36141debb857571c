// An integer exponent e shown as the power 2^e. Typed numbers give back the
// exponent of the largest power of two not above them (below 2: 0).
#pragma once

#include "params/ZIntegerValue.h"

class ZPowerOfTwoValue : public ZIntegerValue {
 public:
  ZPowerOfTwoValue() = default;
  explicit ZPowerOfTwoValue(int32_t* external) : ZIntegerValue(external) {}

  ZString GetNormalizedText(double n) const override;

 protected:
  ZString FormatWhole(int64_t exponent) const override;
  int64_t ReadWhole(const ZString& text) const override;
};
