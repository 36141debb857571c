// The error of a formatting string that the formatter and the scanner
// share: both read the same placeholder syntax and fail the same way.
//
//   zformat::RaiseUnterminated()   throws for a string that ends inside
//                                  a placeholder (code 0); its message is
//                                  the framework's own text, which callers
//                                  see as it stands
#pragma once

#include "core/ZException.h"
#include "core/ZString.h"

namespace zformat {

[[noreturn]] inline void RaiseUnterminated() {
  throw ZException(ZString("Formatting string ends in an argument specification."));
}

}  // namespace zformat
