// The manual generator: what it knows of the windows whose sections it has
// written. Window names are kept sorted and compared without regard to
// case, so a window shown twice (by two controls that open it) gets one
// section.
//
//   AddWindowName  true when the name is there already, else it is added
//                  at its place and the answer is false
//
// User-interface thread.
#pragma once

#include <vector>

#include "core/ZString.h"

class ZManualGenerator {
 public:
  bool AddWindowName(const ZString& name);
  const std::vector<ZString>& WindowNames() const { return windowNames_; }

 private:
  std::vector<ZString> windowNames_;
};
