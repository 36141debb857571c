/*
 * Hashes 8-bit and UTF-16 text through one template, with the HashUnitOf overloads widening each
 * unit before it is mixed.
 */
#include "core/ZStringHash.h"

namespace {

inline uint32_t HashUnitOf(char c) { return ztext::WidenByte(c); }
inline uint32_t HashUnitOf(char16_t c) { return c; }

template <typename T>
uint32_t HashUnits(const T* units, int32_t length) {
  uint32_t h = 0;
  for (int32_t i = 0; i < length; ++i) {
    uint32_t u = HashUnitOf(units[i]);
    // Unsigned subtraction wraps below 'A', so one comparison tests both ends: 'Q' (81) gives 16
    // and becomes 113, while '0' wraps to a huge value.
    if (u - u'A' < 26u) u += 32;
    h += u;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

}  // namespace

uint32_t ZStringHash(const char* units, int32_t length) { return HashUnits(units, length); }

uint32_t ZStringHash(const char16_t* units, int32_t length) { return HashUnits(units, length); }

uint32_t ZStringHash(const ZString& text) {
  return text.IsLiteral() ? HashUnits(text.Data8(), text.Length()) : HashUnits(text.Data16(), text.Length());
}
