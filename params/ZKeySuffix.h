// The stored name of what a parameter keeps beside its value (a section's
// collapse, a preset reference, a custom path): the parameter's own key
// with a fixed suffix, as the parameter kinds that store more than their
// value name it.
//
//   zparams::WithSuffix(key, suffix)   key followed by suffix
#pragma once

#include "core/ZString.h"

namespace zparams {

inline ZString WithSuffix(const ZString& key, const char* suffix) {
  ZString s(key);
  s.Append(ZString(suffix));
  return s;
}

}  // namespace zparams
