// The 32-bit integer value part.
#pragma once

#include "params/ZWholeValue.h"

class ZIntegerValue : public ZWholeValue<int32_t, int32_t> {
 public:
  ZIntegerValue() = default;
  explicit ZIntegerValue(int32_t* external) : ZWholeValue<int32_t, int32_t>(external) {}
};
