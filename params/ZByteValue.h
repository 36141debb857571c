// A switch's value part over a byte (0 off, 1 on), as the plug-in keeps
// its bypass switch: the range 0..1, texts "0" and "1". Over a byte of its
// own, or of another's, which must outlive the value.
#pragma once

#include <cstdint>

#include "params/ZWholeValue.h"

class ZByteValue : public ZWholeValue<uint8_t, int16_t> {
 public:
  ZByteValue() = default;
  explicit ZByteValue(uint8_t* external) : ZWholeValue<uint8_t, int16_t>(external) {}
};
