// Whether two names or paths are the same text with ASCII case and accents
// ignored (the file selector's root and folder checks, the dialog's
// extension check).
#pragma once

#include "core/ZString.h"

inline bool ZSameNameIgnoringCase(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, ZString::kWhole) == 0;
}
