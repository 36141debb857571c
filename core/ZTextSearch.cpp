#include "core/ZTextSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/ZAsciiClasses.h"
#include "core/ZCharFold.h"
#include "core/ZStringArray.h"

namespace {

// Literal bytes carry no accents to fold (a byte of 0x80 or more widens to
// U+FF80..U+FFFF, which the accent table does not hold).
inline char16_t FoldUnit(char c, bool matchCase) {
  const char16_t unit = ztext::WidenByte(c);
  return matchCase ? unit : ZCharLowerAscii(unit);
}
inline char16_t FoldUnit(char16_t c, bool matchCase) {
  const char16_t unit = ZCharStripAccent(c);
  return matchCase ? unit : ZCharLowerAscii(unit);
}

}  // namespace

void ZStripAccents(ZString& text) {
  text.MakeUnique();
  char16_t* p = text.MutableData();
  const int32_t n = text.Length();
  for (int32_t i = 0; i < n; ++i) p[i] = ZCharStripAccent(p[i]);
}

// The folded pattern keeps whole 16-bit units rather than their low bytes:
// a byte would make every character of U+0080 or above either unmatchable
// or equal to an unrelated one (U+0141 to 'A'). The shift table still works
// on low bytes; a unit sharing its low byte with another only shortens
// shifts, which keeps the search correct.
ZTextSearch::ZTextSearch(ZString pattern, bool matchCase) : matchCase_(matchCase ? 1 : 0) {
  ZStripAccents(pattern);
  const int32_t m = pattern.Length();
  pattern_.Resize(static_cast<int64_t>(m) * 2);
  char16_t* out = reinterpret_cast<char16_t*>(pattern_.Data());
  const char16_t* in = pattern.Data16();
  for (int32_t i = 0; i < m; ++i) out[i] = FoldUnit(in[i], matchCase);
  for (int32_t& entry : shift_) entry = m + 1;
  for (int32_t i = 0; i < m; ++i) shift_[out[i] & 0xFF] = m - i;
}

int32_t ZTextSearch::Find(const ZString& text, int32_t start) const {
  if (start < 0) start = 0;
  const int32_t n = text.Length();
  const int32_t m = PatternLength();
  if (m <= 0 || n - m < start) return n - m >= start ? start : -1;
  return text.IsLiteral() ? FindIn(text.Data8(), n, start) : FindIn(text.Data16(), n, start);
}

// text[n] is the text's terminating NUL, read as the character after the
// last window.
template <typename Unit>
int32_t ZTextSearch::FindIn(const Unit* text, int32_t n, int32_t start) const {
  const bool matchCase = matchCase_ != 0;
  const int32_t m = PatternLength();
  const char16_t* p = reinterpret_cast<const char16_t*>(pattern_.Data());
  for (int32_t s = start; s <= n - m;) {
    int32_t j = 0;
    while (j < m && FoldUnit(text[s + j], matchCase) == p[j]) ++j;
    if (j == m) return s;
    s += shift_[FoldUnit(text[s + m], matchCase) & 0xFF];
  }
  return -1;
}

namespace {

bool SameNoAccent(const ZString& x, const ZString& y) { return x.CompareNoAccent(0, y, 0, ZString::kWhole) == 0; }
bool SameNoCase(const ZString& x, const ZString& y) { return x.CompareNoCase(0, y, 0, ZString::kWhole) == 0; }

int32_t CommonBeginning(const ZString& x, const ZString& y) {
  const int32_t n = std::min(x.Length(), y.Length());
  int32_t k = 0;
  while (k < n && x.At(k) == y.At(k)) ++k;
  return k;
}

}  // namespace

int32_t ZMatchScore(const ZStringArray& a, const ZStringArray& b) {
  const int32_t na = a.Count();
  const int32_t nb = b.Count();
  int32_t common = 0;
  for (int32_t i = 0; i < na; ++i) {
    for (int32_t j = 0; j < nb; ++j) {
      if (SameNoAccent(a[i], b[j])) {
        ++common;
        break;
      }
    }
  }
  constexpr int32_t kComplete = 2147483647;
  if (common >= na || common >= nb) return kComplete - std::max(std::abs(nb - common), std::abs(na - common));

  // Runs of r words add 16384 r^2: a run of 363 words alone passes 2^31.
  int64_t score = 0;
  for (int32_t i = 0; i < na; ++i) {
    for (int32_t j = 0; j < nb;) {
      if (SameNoCase(a[i], b[j])) {
        int32_t run = 1;
        while (i + run < na && j + run < nb && SameNoCase(a[i + run], b[j + run])) ++run;
        score += 16384 * static_cast<int64_t>(run) * run;
        j += run;
      } else {
        score += CommonBeginning(a[i], b[j]);
        ++j;
      }
    }
  }
  // Both lists hold more words than they share here, so the ceiling is not
  // negative; every complete match of such lists scores above it.
  const int64_t ceiling = static_cast<int64_t>(kComplete) - 1 - std::max(na, nb);
  return static_cast<int32_t>(std::min(score, ceiling));
}

void ZString::StripAccents() { ZStripAccents(*this); }

int32_t ZStringArray::MatchScore(const ZStringArray& other) const { return ZMatchScore(*this, other); }

namespace {

using ztext::IsAsciiAlphanumeric;

// Length of each occurrence of pattern in text, overlaps included.
int32_t ContainedLength(const ZString& text, const ZString& pattern) {
  if (pattern.IsEmpty()) return 0;
  int32_t s = 0;
  for (int32_t at = text.FindNoCase(pattern, 0); at >= 0; at = text.FindNoCase(pattern, at + 1))
    s += pattern.Length();
  return s;
}

}  // namespace

int32_t ZString::MatchScore(const ZString& a, const ZString& b) {
  const int32_t s = ContainedLength(a, b) + ContainedLength(b, a);
  if (s > 0) return 1000 * s - a.Length() - b.Length();
  int32_t score = 0;
  for (int32_t i = 0; i < a.Length();) {
    if (!IsAsciiAlphanumeric(a.At(i))) {
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < a.Length() && IsAsciiAlphanumeric(a.At(end))) ++end;
    int32_t prefix = 0;
    while (i + prefix < end && b.FindNoCase(a.Mid(i, prefix + 1), 0) >= 0) ++prefix;
    score += prefix;
    i = end;
  }
  return score;
}
