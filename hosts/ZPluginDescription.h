// The word-wise name shortening that the adapters apply to texts bound for
// hosts with short fields; the plug-in description every entry builds is
// plugin/ZPluginDescription.h.
//
//   ZShortenName(name, maxLength)
//                   a name of at most maxLength characters: unchanged when
//                   it fits; else its words (split at codes of 32 or less,
//                   first letters a-z raised) joined without blanks; else
//                   every word cut to the largest common length n that
//                   fits; when even n = 1 is too long, the initials cut to
//                   maxLength. A maxLength of 0 or less gives the empty text.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "plugin/ZPluginDescription.h"

ZString ZShortenName(const ZString& name, int32_t maxLength);
