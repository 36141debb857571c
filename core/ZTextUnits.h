// The code unit of either text storage, for the code that walks an 8-bit
// literal's bytes and a UTF-16 text's units with one template.
//
//   ztext::UnitOf(c)   a literal's byte widened by sign extension (as
//                      ZString::At delivers it), a UTF-16 unit as it is
#pragma once

#include "core/ZString.h"

namespace ztext {

inline char16_t UnitOf(char c) { return WidenByte(c); }
inline char16_t UnitOf(char16_t c) { return c; }

}  // namespace ztext
