// The boolean value part in one byte, with an 8-bit range. Text: "0" or
// "1"; empty text and text that begins with '0' read as false, any other
// text as true.
#pragma once

#include "params/ZWholeValue.h"

class ZBoolValue : public ZWholeValue<bool, int8_t> {
 public:
  ZBoolValue() = default;
  explicit ZBoolValue(bool* external) : ZWholeValue<bool, int8_t>(external) {}

 protected:
  int64_t ReadStoredWhole(const ZString& text) const override;
};
