// A value for the painters' tests: a position on 0..1, a reference
// position and the text the test wants shown.
#pragma once

#include "core/ZString.h"
#include "params/ZNumericValue.h"

namespace testsupport {

// Not explicit: arrays of them are written as lists of positions.
class ShownValue : public ZNumericValue {
 public:
  ShownValue(double position = 0.0, double reference = 0.0, const char* text = "")
      : ZNumericValue(0.0, 1.0, position), shown(text) {
    SetReferencePosition(reference);
  }
  ZString GetText() const override { return shown; }

  ZString shown;
};

}  // namespace testsupport
