// Element operations, as function objects, that more than one primitive's
// source passes to its loops (used by those sources only). Function objects
// rather than functions, so that each use is its own instantiation with the
// operation inlined.
//
//   zvec::ops::AbsOf   |x| (std::fabs)
#pragma once

#include <cmath>

namespace zvec::ops {

struct AbsOf {
  template <class T>
  T operator()(T x) const {
    return std::fabs(x);
  }
};

}  // namespace zvec::ops
