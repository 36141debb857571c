// The linear continuous value part over a double: the value part of the
// standard continuous kind and the base of the curved, logarithmic and unit
// value types. Display format "{0.2}" unless given another.
#pragma once

#include "params/ZRealValue.h"

class ZNumericValue : public ZRealValue<double> {
 public:
  explicit ZNumericValue(const char* format = "{0.2}") : ZRealValue<double>(format) {}
  ZNumericValue(double* external, const char* format = "{0.2}") : ZRealValue<double>(external, format) {}
  // Over a range: value and default set to def, clamped, increments derived.
  ZNumericValue(double min, double max, double def, const char* format = "{0.2}");
};
