// ASCII character classes for the text code that reads names and numbers:
// only the ASCII letters and digits count, whatever else a text holds is
// neither.
//
//   ztext::IsAsciiAlphanumeric(c)   A-Z, a-z, 0-9
//   ztext::IsAsciiDigit(c)          0-9
#pragma once

namespace ztext {

inline bool IsAsciiAlphanumeric(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

inline bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace ztext
