// Texts between the AAX adapter and its host: 8-bit both ways.
//
//   ZAaxAnsi(text, maxChars)   the text as 8-bit characters (accents
//                              folded), at most maxChars of them (a
//                              negative maxChars: no cut)
//   ZAaxWiden(bytes, size)     a host text of at most size bytes, ending
//                              at its first zero byte; bytes zero-extended
//   ZAaxDecimal(n)             the decimal identifier of a row
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZString.h"

std::string ZAaxAnsi(const ZString& text, int32_t maxChars = -1);
ZString ZAaxWiden(const char* bytes, std::size_t size);
std::string ZAaxDecimal(int32_t n);
