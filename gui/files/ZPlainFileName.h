// Whether a typed name names an entry inside one folder: not empty, not
// "." or "..", without '/' or NUL. Names the user types for a file or a
// folder are joined under a chosen folder; any other would leave it.
#pragma once

#include "core/ZString.h"

inline bool ZIsPlainFileName(const ZString& name) {
  if (name.IsEmpty() || name == ZString(".") || name == ZString("..")) return false;
  for (int32_t i = 0; i < name.Length(); ++i)
    if (name.At(i) == u'/' || name.At(i) == u'\0') return false;
  return true;
}
