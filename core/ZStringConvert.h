// Free helpers for reading characters as numbers and classes.
#pragma once

#include <cstdint>

// 0-9 for '0'-'9', 10-15 for 'A'-'F' and 'a'-'f'. Any other code unit
// raises "Invalid character to be converted to a number." (code 0).
uint8_t HexDigitValue(const char16_t& c);

// A blank is any code unit at or below U+0020: space and every control
// character, NUL included.
inline bool ZIsBlank(char16_t c) { return c <= 0x20; }
