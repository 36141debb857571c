#include "params/ZPowerOfTwoValue.h"

#include <cmath>

ZString ZPowerOfTwoValue::GetNormalizedText(double n) const {
  // Ties go to the even exponent here, unlike FromNormalized.
  const double e = std::nearbyint(Min() + (static_cast<double>(Max()) - Min()) * n);
  return FormatWhole(static_cast<int64_t>(e));
}

ZString ZPowerOfTwoValue::FormatWhole(int64_t exponent) const {
  // Exponents outside 0..62 have no 64-bit power; they show the nearest one.
  const int64_t e = exponent < 0 ? 0 : (exponent > 62 ? 62 : exponent);
  return ZIntegerValue::FormatWhole(int64_t{1} << e);
}

int64_t ZPowerOfTwoValue::ReadWhole(const ZString& text) const {
  int64_t n = ZReadLeadingInteger(text);
  int64_t halvings = 0;
  while (n > 1) {
    n /= 2;
    ++halvings;
  }
  return halvings;
}
