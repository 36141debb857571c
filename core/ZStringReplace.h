// Replacing every occurrence of a text in a text, ASCII case ignored (the
// search is ZString::FindNoCase). The search goes on after each inserted
// text, so a replacement is never searched again; an empty pattern
// replaces nothing. Returns the replacements made.
#pragma once

#include <cstdint>

#include "core/ZString.h"

int32_t ZReplaceNoCase(ZString& text, const ZString& pattern, const ZString& replacement);
