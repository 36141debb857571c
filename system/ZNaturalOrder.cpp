/*
 * Compares two texts in one pass with CompareUnits, whose outer loop alternates between two inner
 * ones: the first takes number runs in pairs, the second folded characters until a shared blank.
 * Both advance the two pointers and use up the same count. The exported functions only choose the
 * unit types.
 */
#include "system/ZNaturalOrder.h"

#include "core/ZCharFold.h"

namespace {

inline char16_t UnitOf(char c) { return ztext::WidenByte(c); }
inline char16_t UnitOf(char16_t c) { return c; }

inline bool IsNumberUnit(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }

// Accents go first, so that É becomes E and the ASCII lowering can then reach it.
inline char16_t Fold(char16_t c) { return ZCharLowerAscii(ZCharStripAccent(c)); }

// Reads the run of number characters at p, at most `limit` long, into its
// value; wraps around instead of overflowing on absurdly long runs.
template <typename T>
int64_t ReadRun(const T* p, int32_t limit, int32_t& length) {
  uint64_t value = 0;
  int32_t n = 0;
  while (n < limit && IsNumberUnit(UnitOf(p[n]))) {
    value = value * 10u + static_cast<uint64_t>(static_cast<int64_t>(UnitOf(p[n])) - 48);
    ++n;
  }
  length = n;
  return static_cast<int64_t>(value);
}

template <typename A, typename B>
int32_t CompareUnits(const A* a, const B* b, int32_t count) {
  for (;;) {
    // Runs of number characters on both sides compare by value.
    while (count > 0 && IsNumberUnit(UnitOf(*a)) && IsNumberUnit(UnitOf(*b))) {
      int32_t lengthA = 0;
      int32_t lengthB = 0;
      const int64_t valueA = ReadRun(a, count, lengthA);
      const int64_t valueB = ReadRun(b, count, lengthB);
      if (valueA != valueB) return valueA < valueB ? -1 : 1;
      // Read even when the run used up count, so the arrays need their NUL.
      const char16_t nextA = UnitOf(a[lengthA]);
      const char16_t nextB = UnitOf(b[lengthB]);
      // When both texts end here this gives -0, so they are equal.
      if (nextA == 0) return -static_cast<int32_t>(nextB);
      if (nextB == 0) return 1;
      // Each side steps on its own: "7 a" equals "7a", although only the first has a blank.
      if (nextA <= 32) ++lengthA;
      if (nextB <= 32) ++lengthB;
      a += lengthA;
      b += lengthB;
      // The sides may advance differently, 3 and 1 for "007" and "7"; the smaller step is charged.
      count -= lengthA < lengthB ? lengthA : lengthB;
    }
    // Characters one by one until a shared blank or control character
    // lets numbers compare by value again.
    for (;;) {
      if (count <= 0) return 0;
      const char16_t x = Fold(UnitOf(*a));
      const char16_t y = Fold(UnitOf(*b));
      // "Track9" against "Track10" ends here with 57 - 49 = 8.
      if (x != y) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
      if (x == 0) return 0;
      ++a;
      ++b;
      --count;
      if (x <= 32) break;
    }
    if (count <= 0) return 0;
  }
}

}  // namespace

int32_t CompareNaturalAA(const char* a, const char* b, int32_t count) { return CompareUnits(a, b, count); }
int32_t CompareNaturalAW(const char* a, const char16_t* b, int32_t count) { return CompareUnits(a, b, count); }
int32_t CompareNaturalWA(const char16_t* a, const char* b, int32_t count) { return CompareUnits(a, b, count); }
int32_t CompareNaturalWW(const char16_t* a, const char16_t* b, int32_t count) { return CompareUnits(a, b, count); }

// Lengths are not passed on, so a NUL inside a text ends it.
int32_t CompareNatural(const ZString& a, const ZString& b) {
  if (a.IsLiteral())
    return b.IsLiteral() ? CompareNaturalAA(a.Data8(), b.Data8(), ZString::kWhole)
                         : CompareNaturalAW(a.Data8(), b.Data16(), ZString::kWhole);
  return b.IsLiteral() ? CompareNaturalWA(a.Data16(), b.Data8(), ZString::kWhole)
                       : CompareNaturalWW(a.Data16(), b.Data16(), ZString::kWhole);
}
