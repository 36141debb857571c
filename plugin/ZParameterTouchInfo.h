// What the plug-in's OnParameterTouched event carries in its payload's extra
// word: the row whose control was grabbed and the row's normalized value.
// The event is fired at once, so the record lives only while it is delivered.
#pragma once

#include <cstdint>

struct ZParameterTouchInfo {
  int32_t row;
  double normalized;
};
