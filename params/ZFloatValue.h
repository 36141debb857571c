// The continuous value part over a 32-bit float: range, steps and default in
// floats; stored text with 8 decimals. No display format unless given one
// (then 4 decimals).
#pragma once

#include "params/ZRealValue.h"

class ZFloatValue : public ZRealValue<float> {
 public:
  explicit ZFloatValue(const char* format = "") : ZRealValue<float>(format) {}
  ZFloatValue(float* external, const char* format = "") : ZRealValue<float>(external, format) {}

  ZString GetFullText() const override;
};
