/*
 * Compares texts unit by unit after reducing accented characters through a sorted pair table, with
 * or without ASCII case folding. The exported functions pass their character widths and the case
 * choice to one shared template, which sets the order.
 */
#include "core/ZCharFold.h"

#include "core/ZString.h"
#include "core/ZTextUnits.h"

char16_t ZCharStripAccent(char16_t c) {
  // Units below U+00C0 skip the search, so a table key smaller than that would have no effect.
  // Keys must ascend for the halving to work.
  if (c < 0x00C0) return c;
  int lo = 0;
  int hi = kAccentFoldPairCount - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const char16_t key = kAccentFoldPairs[mid][0];
    if (key == c) return kAccentFoldPairs[mid][1];
    if (c < key)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return c;
}

namespace ztext {

template <bool kFoldCase, typename A, typename B>
int32_t CompareFolded(const A* a, const B* b, int32_t count) {
  for (; count > 0; --count, ++a, ++b) {
    char16_t x = ZCharStripAccent(UnitOf(*a));
    char16_t y = ZCharStripAccent(UnitOf(*b));
    if constexpr (kFoldCase) {
      // Runs after accent stripping, so a base letter from the table is lowered too.
      x = ZCharLowerAscii(x);
      y = ZCharLowerAscii(y);
    }
    // Two 16-bit units cannot overflow the difference. A shorter text also ends here: "ab" against
    // "abc" with count 3 gives 0 - 99 = -99, and nothing past its NUL is read.
    if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
    // Equal units: a NUL here ends both texts.
    if (x == 0) return 0;
  }
  return 0;
}

// The template body is defined in this source file, so each width pair callers link to is
// instantiated here.
template int32_t CompareFolded<true>(const char*, const char*, int32_t);
template int32_t CompareFolded<true>(const char*, const char16_t*, int32_t);
template int32_t CompareFolded<true>(const char16_t*, const char*, int32_t);
template int32_t CompareFolded<true>(const char16_t*, const char16_t*, int32_t);
template int32_t CompareFolded<false>(const char*, const char*, int32_t);
template int32_t CompareFolded<false>(const char*, const char16_t*, int32_t);
template int32_t CompareFolded<false>(const char16_t*, const char*, int32_t);
template int32_t CompareFolded<false>(const char16_t*, const char16_t*, int32_t);

}  // namespace ztext

int32_t CompareTextNoCaseAA(const char* a, const char* b, int32_t count) { return ztext::CompareFolded<true>(a, b, count); }
int32_t CompareTextNoCaseAW(const char* a, const char16_t* b, int32_t count) { return ztext::CompareFolded<true>(a, b, count); }
int32_t CompareTextNoCaseWA(const char16_t* a, const char* b, int32_t count) { return ztext::CompareFolded<true>(a, b, count); }
int32_t CompareTextNoCaseWW(const char16_t* a, const char16_t* b, int32_t count) {
  return ztext::CompareFolded<true>(a, b, count);
}

// Case still counts here: a against A gives 97 - 65 = 32, where the NoCase functions give 0.
int32_t CompareTextNoAccentAA(const char* a, const char* b, int32_t count) {
  return ztext::CompareFolded<false>(a, b, count);
}
int32_t CompareTextNoAccentAW(const char* a, const char16_t* b, int32_t count) {
  return ztext::CompareFolded<false>(a, b, count);
}
int32_t CompareTextNoAccentWA(const char16_t* a, const char* b, int32_t count) {
  return ztext::CompareFolded<false>(a, b, count);
}
int32_t CompareTextNoAccentWW(const char16_t* a, const char16_t* b, int32_t count) {
  return ztext::CompareFolded<false>(a, b, count);
}
