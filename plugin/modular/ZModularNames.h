// How the modular host matches the names of module types, slots and stored
// items: the whole name, without regard to case.
//
//   zmodular::SameName(a, b)   a and b alike but for case
#pragma once

#include "core/ZString.h"

namespace zmodular {

inline bool SameName(const ZString& a, const ZString& b) { return a.CompareNoCase(0, b, 0, ZString::kWhole) == 0; }

}  // namespace zmodular
