#include "core/ZTextScanner.h"

#include <type_traits>

#include "core/ZException.h"
#include "core/ZFormatSyntax.h"

namespace {

inline bool IsBlank(char16_t c) { return c <= 0x20; }

// A placeholder closes at the first '}' after its '{': index and option
// digits never take one. The check runs over the whole pattern so that an
// unterminated pattern fails for every text, not only for texts that match
// far enough to reach the broken placeholder.
void CheckPattern(const ZString& pattern) {
  const int32_t n = pattern.Length();
  for (int32_t i = 0; i < n;) {
    const char16_t c = pattern.At(i);
    if (c == u'}' || (c == u'{' && i + 1 < n && pattern.At(i + 1) == u'{')) {
      i += 2;
    } else if (c == u'{') {
      ++i;
      while (i < n && pattern.At(i) != u'}') ++i;
      if (i >= n) zformat::RaiseUnterminated();
      ++i;
    } else {
      ++i;
    }
  }
}

// The formatter's number reading: an optional '-' and decimal digits among
// at most `limit` characters from pos; pos moves past the digits. No digit
// gives 0 and leaves pos unchanged.
int ReadPatternNumber(const ZString& pattern, int32_t& pos, int32_t limit) {
  const int32_t n = pattern.Length();
  const int32_t end = pos + limit < n ? pos + limit : n;
  int32_t k = pos;
  const bool negative = k < end && pattern.At(k) == u'-';
  if (negative) ++k;
  int value = 0;
  int32_t digits = 0;
  for (; k < end; ++k, ++digits) {
    const char16_t c = pattern.At(k);
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
  }
  if (digits == 0) return 0;
  pos = k;
  return negative ? -value : value;
}

// The digit's value in base 10 or 16, or -1.
inline int DigitValue(char16_t c, unsigned base) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (base == 16) {
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  }
  return -1;
}

}  // namespace

ZTextScanner::ZTextScanner(ZString pattern, const ZString& text) : input_(text) {
  CheckPattern(pattern);
  Match(pattern);
}

void ZTextScanner::Match(const ZString& pattern) {
  const ZString& text = input_;
  const int32_t pn = pattern.Length();
  const int32_t tn = text.Length();
  int32_t p = 0;
  int32_t t = 0;
  while (p < pn && t < tn) {
    char16_t c = pattern.At(p);
    if (c == u'{') {
      if (p + 1 < pn && pattern.At(p + 1) == u'{') {
        if (text.At(t) != u'{') return;
        p += 2;
        ++t;
      } else {
        p = Capture(pattern, p, t);
      }
      continue;
    }
    if (c == u'}') {
      // '}' X stands for X; a closing brace at the very end for nothing,
      // as in the formatter.
      if (p + 1 >= pn) return;
      c = pattern.At(++p);
    }
    if (IsBlank(c)) {
      if (!IsBlank(text.At(t))) return;
      while (p < pn && IsBlank(pattern.At(p))) ++p;
      while (t < tn && IsBlank(text.At(t))) ++t;
      continue;
    }
    if (text.At(t) != c) return;
    ++p;
    ++t;
  }
}

int32_t ZTextScanner::Capture(const ZString& pattern, int32_t p, int32_t& t) {
  const int32_t pn = pattern.Length();
  int32_t i = p + 1;
  const int index = ReadPatternNumber(pattern, i, 3);
  uint8_t flags = 0;
  int width = 0;
  for (;;) {
    if (i >= pn) zformat::RaiseUnterminated();
    const char16_t option = pattern.At(i++);
    if (option == u'}') break;
    switch (option) {
      case u' ':
      case u'0':
        width = ReadPatternNumber(pattern, i, 2);
        break;
      case u'.':
        ReadPatternNumber(pattern, i, 2);
        break;
      case u'+':
        flags |= kPlus;
        break;
      case u'x':
        flags |= kHex;
        break;
      default:
        break;
    }
  }
  ++reached_;

  // The field ends at the character the pattern continues with.
  char16_t delimiter = i < pn ? pattern.At(i) : 0;
  const bool placeholderFollows = delimiter == u'{' && !(i + 1 < pn && pattern.At(i + 1) == u'{');
  if (delimiter == u'}') delimiter = i + 1 < pn ? pattern.At(i + 1) : 0;
  const ZString& text = input_;
  int32_t limit = text.Length();
  // Two placeholders in a row have no character between them to end the
  // first; its width is then all that tells where the second begins.
  if (placeholderFollows && width > 0 && width < limit - t) limit = t + width;
  int32_t end = t;
  if (IsBlank(delimiter))
    while (end < limit && !IsBlank(text.At(end))) ++end;
  else
    while (end < limit && text.At(end) != delimiter) ++end;

  // Indices beyond the fields are matched like any other and dropped.
  if (index >= 0 && index < kMaxFields) {
    fields_[index].text = text.Mid(t, end - t);
    fields_[index].flags |= flags;
  }
  t = end;
  return i;
}

ZString ZTextScanner::FieldText(int32_t i) const { return i >= 0 && i < kMaxFields ? fields_[i].text : ZString(); }

template <typename T>
ZTextScanner& ZTextScanner::GetInteger(T& out, bool alwaysMoveOn) {
  if (!HasNext()) return *this;
  const Slot& field = fields_[readIndex_];
  const ZString& s = field.text;
  const int32_t n = s.Length();
  // Unsigned accumulation wraps within the width instead of overflowing.
  using U = std::make_unsigned_t<T>;
  const unsigned base = field.flags & kHex ? 16u : 10u;
  int32_t i = 0;
  bool negative = false;
  // The formatter writes "+7" only for a placeholder with '+'; only such a
  // field reads its sign back, any other reads a leading '+' as no number.
  if (n > 0 && (s.At(0) == u'-' || (s.At(0) == u'+' && (field.flags & kPlus)))) {
    negative = s.At(0) == u'-';
    i = 1;
  }
  U value = 0;
  for (; i < n; ++i) {
    const int digit = DigitValue(s.At(i), base);
    if (digit < 0) break;
    value = static_cast<U>(value * base + static_cast<unsigned>(digit));
  }
  if (negative) value = static_cast<U>(0u - value);
  out = static_cast<T>(value);
  if (i > 0 || alwaysMoveOn)
    ++readIndex_;
  else
    reached_ = readIndex_;
  return *this;
}

ZTextScanner& ZTextScanner::GetInt64(int64_t& out) { return GetInteger(out, true); }
ZTextScanner& ZTextScanner::GetInt32(int32_t& out) { return GetInteger(out, false); }
ZTextScanner& ZTextScanner::GetInt16(int16_t& out) { return GetInteger(out, false); }
ZTextScanner& ZTextScanner::GetInt8(int8_t& out) { return GetInteger(out, false); }

ZTextScanner& ZTextScanner::GetDouble(double& out) {
  if (!HasNext()) return *this;
  out = fields_[readIndex_++].text.ToDouble();
  return *this;
}

ZTextScanner& ZTextScanner::GetFloat(float& out) {
  if (!HasNext()) return *this;
  out = static_cast<float>(fields_[readIndex_++].text.ToDouble());
  return *this;
}
