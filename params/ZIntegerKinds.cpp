/*
 * Gives integer parameters their special value parts and converts a typed power of two into its
 * exponent.
 */
#include "params/ZIntegerKinds.h"

#include <memory>

#include "params/ZPowerOfTwoValue.h"

ZMinTextIntegerParameter::ZMinTextIntegerParameter()
    : ZIntegerParameter(std::make_unique<ZMinTextIntegerValue>(ZString("Off"))) {}

ZPowerOfTwoParameter::ZPowerOfTwoParameter() : ZIntegerParameter(std::make_unique<ZPowerOfTwoValue>()) {}

double ZPowerOfTwoParameter::ParseNormalized(const ZString& text) const {
  int64_t v = ZReadLeadingInteger(text);
  int64_t exponent = 0;
  // Typed 12 halves to 6, 3 and 1, giving exponent 3; 1, 0 and negative numbers skip the loop.
  while (v >= 2) {
    v /= 2;
    ++exponent;
  }
  return Value().ToNormalized(static_cast<double>(exponent));
}

ZOneBasedIntegerParameter::ZOneBasedIntegerParameter() : ZIntegerParameter(std::make_unique<ZOneBasedIntegerValue>()) {}
