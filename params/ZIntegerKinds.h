// Integer kinds with texts and mappings of their own (kind code 2, as the
// integer parameter).
//
//   ZMinTextIntegerParameter   over ZMinTextIntegerValue: the minimum text
//                              ("Off" from construction) at the minimum;
//                              randomised as the integer parameter (option
//                              0x10). Also known as ZIntegerOffParameter:
//                              the integer with an off position, whose Init
//                              is the integer parameter's (a range below 20
//                              steps is a menu)
//   ZPowerOfTwoParameter       the value is a base-2 exponent shown as the
//                              power; typed v (optional '-', then digits)
//                              gives the exponent floor(log2 v), 0 below 2
//   ZOneBasedIntegerParameter  over ZOneBasedIntegerValue: counted from one
#pragma once

#include "params/ZIntegerParameter.h"
#include "params/ZIntegerTextValues.h"

class ZMinTextIntegerParameter : public ZIntegerParameter {
 public:
  ZMinTextIntegerParameter();

  ZMinTextIntegerValue& MinTextValue() { return static_cast<ZMinTextIntegerValue&>(Value()); }
};

class ZPowerOfTwoParameter : public ZIntegerParameter {
 public:
  ZPowerOfTwoParameter();

  double ParseNormalized(const ZString& text) const override;
};

class ZOneBasedIntegerParameter : public ZIntegerParameter {
 public:
  ZOneBasedIntegerParameter();
};
