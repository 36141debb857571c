// ZString comparison and case-insensitive search.
#include <algorithm>

#include "core/ZCharFold.h"
#include "core/ZString.h"
#include "core/ZTextUnits.h"

namespace {

// A start outside the text would read past its NUL; pin it to the text.
int32_t ClampStart(int32_t start, int32_t length) { return std::clamp(start, 0, length); }

// Picks the unit types of both texts once, then runs the shared comparison.
template <bool kFoldCase>
int32_t CompareRanges(const ZString& a, int32_t aStart, const ZString& b, int32_t bStart, int32_t count) {
  aStart = ClampStart(aStart, a.Length());
  bStart = ClampStart(bStart, b.Length());
  auto against = [&](const auto* first) {
    return b.IsLiteral() ? ztext::CompareFolded<kFoldCase>(first, b.Data8() + bStart, count)
                         : ztext::CompareFolded<kFoldCase>(first, b.Data16() + bStart, count);
  };
  return a.IsLiteral() ? against(a.Data8() + aStart) : against(a.Data16() + aStart);
}

using ztext::UnitOf;

// `pattern` is already lowered; the text's units are lowered as they are read.
template <typename T>
bool MatchesAt(const T* text, const char16_t* pattern, int32_t patternLength) {
  for (int32_t j = 0; j < patternLength; ++j)
    if (ZCharLowerAscii(UnitOf(text[j])) != pattern[j]) return false;
  return true;
}

template <typename T>
int32_t FindForward(const T* text, int32_t length, const char16_t* pattern, int32_t patternLength, int32_t start) {
  for (int32_t i = start; i <= length - patternLength; ++i)
    if (MatchesAt(text + i, pattern, patternLength)) return i;
  return -1;
}

template <typename T>
int32_t FindBackward(const T* text, const char16_t* pattern, int32_t patternLength, int32_t from) {
  for (int32_t i = from; i >= 0; --i)
    if (MatchesAt(text + i, pattern, patternLength)) return i;
  return -1;
}

// Lowers A-Z in the caller's own copy of a pattern; returns its units.
const char16_t* LowerPattern(ZString& pattern) {
  pattern.MakeUnique();
  char16_t* p = pattern.MutableData();
  for (int32_t i = 0; i < pattern.Length(); ++i) p[i] = ZCharLowerAscii(p[i]);
  return p;
}

}  // namespace

int32_t ZString::CompareNoCase(int32_t start, const ZString& other, int32_t otherStart, int32_t count) const {
  return CompareRanges<true>(*this, start, other, otherStart, count);
}

int32_t ZString::CompareNoAccent(int32_t start, const ZString& other, int32_t otherStart, int32_t count) const {
  return CompareRanges<false>(*this, start, other, otherStart, count);
}

// An empty pattern is found at `start` itself (when start <= length).
int32_t ZString::FindNoCase(ZString pattern, int32_t start) const {
  start = std::max(start, 0);
  if (start > length_) return -1;
  const int32_t patternLength = pattern.Length();
  if (patternLength > length_ - start) return -1;
  const char16_t* p = LowerPattern(pattern);
  return IsLiteral() ? FindForward(Data8(), length_, p, patternLength, start)
                     : FindForward(Data16(), length_, p, patternLength, start);
}

// An empty pattern is found at min(from, length) (when that is not negative).
int32_t ZString::FindLastNoCase(ZString pattern, int32_t from) const {
  const int32_t patternLength = pattern.Length();
  const int32_t last = std::min(from, length_ - patternLength);
  if (last < 0) return -1;
  const char16_t* p = LowerPattern(pattern);
  return IsLiteral() ? FindBackward(Data8(), p, patternLength, last) : FindBackward(Data16(), p, patternLength, last);
}
