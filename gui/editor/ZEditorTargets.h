// How the layout and the descriptor write element targets and numbers.
//   ZEditorTargetIs    a text equal to a name, ASCII case ignored
//   ZEditorReadNumber  an optional minus sign, then decimal digits; the
//                      first other character ends it (saturating)
#pragma once

#include <cstdint>

#include "core/ZString.h"

inline bool ZEditorTargetIs(const ZString& text, const char* name) {
  const ZString n(name);
  return text.Length() == n.Length() && text.CompareNoCase(0, n, 0, n.Length()) == 0;
}

inline int32_t ZEditorReadNumber(const ZString& text) {
  int64_t n = 0;
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    n = n * 10 + (text.At(i) - u'0');
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
  }
  return static_cast<int32_t>(negative ? -n : n);
}
