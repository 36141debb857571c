// A number formatter: turns a value into its text through a function of
// the formatter's owner (an axis label, a readout).
//
//   Format(out, value)  out = the function's text of value; empty without
//                       a function
//
// Any thread; the function decides what it allocates.
#pragma once

#include "core/ZString.h"

class ZNumberFormatter {
 public:
  using Function = ZString (*)(double value);

  explicit ZNumberFormatter(Function function = nullptr) : function_(function) {}

  void Format(ZString& out, double value) const { out = function_ != nullptr ? function_(value) : ZString(); }

 private:
  Function function_;
};
