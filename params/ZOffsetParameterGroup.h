// Three offset parameters of a modulator: two integers shown with their
// sign ("+3", "0", "-2") and a signed number over -12..12 at 0 ("+1.50",
// "0"), each on its own storage. The modulator sets the integer ranges.
// Destroyed in reverse order.
#pragma once

#include "params/ZFormattedParameters.h"
#include "params/ZIntegerParameter.h"

class ZOffsetParameterGroup {
 public:
  ZOffsetParameterGroup();
  ZOffsetParameterGroup(const ZOffsetParameterGroup&) = delete;
  ZOffsetParameterGroup& operator=(const ZOffsetParameterGroup&) = delete;

  ZIntegerParameter& First() { return first_; }
  ZIntegerParameter& Second() { return second_; }
  ZSignedParameter& Fine() { return fine_; }

 private:
  ZIntegerParameter first_;
  ZIntegerParameter second_;
  ZSignedParameter fine_;
};
