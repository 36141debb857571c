// ZString editing and conversion. Every change runs the copy-on-write step
// first (MakeUnique or Reserve), so texts sharing a block never change;
// operations that would change nothing leave the storage alone unless noted.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "core/ZArray.h"
#include "core/ZAsciiClasses.h"
#include "core/ZBuffer.h"
#include "core/ZCharFilter.h"
#include "core/ZCharFold.h"
#include "core/ZException.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "core/ZStringConvert.h"
#include "core/ZTextUnits.h"

namespace {

using ztext::UnitOf;

// Writes n characters of a text, literal bytes widened, to dst.
void CopyOut(const ZString& text, int32_t start, int32_t n, char16_t* dst) {
  if (text.IsLiteral())
    ztext::Widen(dst, text.Data8() + start, n);
  else
    std::memcpy(dst, text.Data16() + start, static_cast<size_t>(n) * 2);
}

// Cuts `chars` at every unit for which isSeparator holds and adds the fields
// to the target; the last field is dropped when empty.
template <typename T, typename IsSeparator>
void SplitFields(const ZString& text, const T* chars, ZStringArray& target, const ZString& fill,
                 IsSeparator isSeparator) {
  const int32_t length = text.Length();
  int32_t start = 0;
  for (int32_t i = 0; i <= length; ++i) {
    const bool atEnd = i == length;
    if (!atEnd && !isSeparator(UnitOf(chars[i]))) continue;
    const int32_t n = i - start;
    if (n > 0)
      target.Add(text.Mid(start, n));
    else if (!atEnd)
      target.Add(fill);
    start = i + 1;
  }
}

// The target may hold this text or the fill, and adding may move its
// storage: work on copies (a count increment or an inline copy).
template <typename IsSeparator>
void SplitText(const ZString& self, ZStringArray& target, const ZString& fillText, IsSeparator isSeparator) {
  const ZString text(self);
  const ZString fill(fillText);
  if (text.IsLiteral())
    SplitFields(text, text.Data8(), target, fill, isSeparator);
  else
    SplitFields(text, text.Data16(), target, fill, isSeparator);
}

// Keeps the units `keep` accepts, in order, and ends the text after them.
template <typename Keep>
void KeepUnits(ZString& text, Keep keep) {
  text.MakeUnique();
  char16_t* p = text.MutableData();
  const int32_t length = text.Length();
  int32_t w = 0;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = p[i];
    if (keep(unit)) p[w++] = unit;
  }
  text.SetLength(w);
}

using ztext::IsAsciiAlphanumeric;

// --- number parsing

// The white space the C run-time's decimal conversion skips.
inline bool IsNumberSpace(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// Units that may belong to a decimal number or to "inf"/"nan(...)"; the
// parser itself decides where the number really ends.
inline bool MayBelongToNumber(char16_t c) {
  return IsAsciiAlphanumeric(c) || c == u'.' || c == u',' || c == u'+' || c == u'-' || c == u'(' || c == u')' ||
         c == u'_';
}

// Order of magnitude of the decimal number at the start of `s` (the
// position of its first significant digit relative to the point plus the
// exponent): positive for a number too large for a double, else too small.
int64_t DecimalMagnitude(const char* s, const char* end) {
  int64_t magnitude = 0;
  bool significant = false;
  bool afterPoint = false;
  for (; s < end && ((*s >= '0' && *s <= '9') || *s == '.'); ++s) {
    if (*s == '.') {
      afterPoint = true;
    } else if (!significant && *s == '0') {
      if (afterPoint) --magnitude;
    } else {
      significant = true;
      if (!afterPoint) ++magnitude;
    }
  }
  if (s < end && (*s == 'e' || *s == 'E')) {
    ++s;
    const bool negative = s < end && *s == '-';
    if (s < end && (*s == '-' || *s == '+')) ++s;
    int64_t exponent = 0;
    for (; s < end && *s >= '0' && *s <= '9'; ++s)
      if (exponent < 1000000) exponent = exponent * 10 + (*s - '0');
    magnitude += negative ? -exponent : exponent;
  }
  return magnitude;
}

// Parses an unsigned number at the start of s; 0 when none begins it.
double ParseUnsigned(const char* s, const char* end) {
  // from_chars takes a sign of its own; a second sign is no number.
  if (s == end || *s == '-' || *s == '+') return 0.0;
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(s, end, value, std::chars_format::general);
  if (r.ec == std::errc()) return value;
  if (r.ec == std::errc::result_out_of_range) return DecimalMagnitude(s, r.ptr) > 0 ? HUGE_VAL : 0.0;
  return 0.0;
}

// Locale-independent: '.' is the decimal point whatever the process locale,
// and ',' is read as '.' too.
template <typename T>
double ParseDouble(const T* chars, int32_t length) {
  int32_t i = 0;
  while (i < length && IsNumberSpace(UnitOf(chars[i]))) ++i;
  bool negative = false;
  if (i < length && (UnitOf(chars[i]) == u'+' || UnitOf(chars[i]) == u'-')) {
    negative = UnitOf(chars[i]) == u'-';
    ++i;
  }
  int32_t run = 0;
  while (i + run < length && MayBelongToNumber(UnitOf(chars[i + run]))) ++run;

  constexpr int32_t kStackRun = 128;
  char stackCopy[kStackRun];
  std::string heapCopy;
  char* copy = stackCopy;
  if (run > kStackRun) {
    heapCopy.resize(static_cast<size_t>(run));
    copy = heapCopy.data();
  }
  for (int32_t j = 0; j < run; ++j) {
    const char16_t c = UnitOf(chars[i + j]);
    copy[j] = c == u',' ? '.' : static_cast<char>(c);
  }
  const double value = ParseUnsigned(copy, copy + run);
  return negative ? -value : value;
}

}  // namespace

// --- editing

void ZString::Delete(int32_t index, int32_t count) {
  if (index < 0) return;
  if (count > length_ - index) count = length_ - index;
  if (count < 1) return;
  MakeUnique();
  char16_t* p = MutableData();
  std::memmove(p + index, p + index + count, static_cast<size_t>(length_ - index - count + 1) * 2);
  length_ -= count;
}

ZString ZString::FromCString(const char* bytes, int32_t n) {
  if (n < 0) n = static_cast<int32_t>(std::strlen(bytes));
  ZString text;
  if (n == 0) return text;
  text.Reserve(n);
  char16_t* out = text.MutableData();
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  text.SetLength(n);
  return text;
}

ZString ZString::Mid(int32_t start, int32_t count) const {
  if (start < 0) start = 0;
  const int32_t rest = length_ - start;
  const int32_t n = count < rest ? count : rest;
  if (n < 1) return ZString();
  if (start == 0 && n == length_) return *this;
  ZString part;
  part.Reserve(n);
  CopyOut(*this, start, n, part.MutableData());
  part.SetLength(n);
  return part;
}

void ZString::Append(const ZString& other) {
  const int32_t n = other.length_;
  if (n == 0) return;
  const int32_t old = length_;
  const bool self = &other == this;
  Reserve(old + n);
  char16_t* p = MutableData();
  // Appending a text to itself: its characters now lie in the front half.
  if (self)
    std::memcpy(p + old, p, static_cast<size_t>(n) * 2);
  else
    CopyOut(other, 0, n, p + old);
  SetLength(old + n);
}

int32_t ZString::ReplaceChar(const char16_t& from, const char16_t& to) {
  if (length_ == 0) return 0;
  // The arguments may refer into this text's storage, which MakeUnique moves.
  const char16_t f = from;
  const char16_t t = to;
  MakeUnique();
  char16_t* p = MutableData();
  int32_t replaced = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (p[i] == f) {
      p[i] = t;
      ++replaced;
    }
  }
  return replaced;
}

int32_t ZString::ReplaceCharWithText(const char16_t& c, const ZString& replacement) {
  const char16_t unit = c;
  // The replacement may be this very text; a copy keeps its old contents.
  const ZString text(replacement);
  const int32_t n = text.length_;
  const ZString pattern(&unit, 1);
  int32_t from = 0;
  int32_t replaced = 0;
  for (;;) {
    const int32_t at = FindNoCase(pattern, from);
    if (at < 0) return replaced;
    Delete(at, 1);
    Reserve(length_ + n);
    char16_t* p = MutableData();
    std::memmove(p + at + n, p + at, static_cast<size_t>(length_ - at + 1) * 2);
    CopyOut(text, 0, n, p + at);
    length_ += n;
    from = at + n;  // the replacement itself is never searched
    ++replaced;
  }
}

int32_t ZString::ReplaceEachCharWithText(ZString& text, const ZString& set, const ZString& replacement) {
  // The set may be the text itself; a copy keeps the characters to find.
  const ZString chars(set);
  int32_t replaced = 0;
  for (int32_t i = 0; i < chars.Length(); ++i) replaced += text.ReplaceCharWithText(chars.At(i), replacement);
  return replaced;
}

void ZString::ReplaceCategorySeparators() {
  const ZString separator(" # ");
  for (int32_t at = FindNoCase(separator, 0); at >= 0; at = FindNoCase(separator, at + 1)) Delete(at + 1, 2);
}

void ZString::Split(const char16_t& separator, ZStringArray& target, const ZString& fill) const {
  const char16_t s = separator;
  SplitText(*this, target, fill, [s](char16_t c) { return c == s; });
}

namespace {

// A field's leading '-' and digits (characters from..to-1); the magnitude
// stops growing at the int32 bound of its sign.
int32_t ParseFieldInteger(const ZString& text, int32_t from, int32_t to) {
  const bool negative = from < to && text.At(from) == u'-';
  if (negative) ++from;
  const int64_t bound = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; from < to && text.At(from) >= u'0' && text.At(from) <= u'9'; ++from)
    value = std::min(bound, value * 10 + (text.At(from) - u'0'));
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

void ZString::SplitToIntegers(char16_t separator, ZIntegerList& target, int32_t fill) const {
  const int32_t n = Length();
  int32_t i = 0;
  while (i < n) {
    if (At(i) == separator) {
      target.Add(fill);
      ++i;
      continue;
    }
    int32_t end = i;
    while (end < n && At(end) != separator) ++end;
    target.Add(ParseFieldInteger(*this, i, end));
    i = end + 1;
  }
}

void ZString::SplitWords(ZStringArray& target, const ZString& fill) const {
  SplitText(*this, target, fill, [](char16_t c) { return ZIsBlank(c); });
}

ZString ZStringArray::Concatenate() const {
  int32_t total = 0;
  for (const ZString& text : *this) total += text.Length();
  if (total == 0) return ZString();
  // One reservation for the whole result; the block size is the same that
  // growing piece by piece would end with.
  ZString result;
  result.Reserve(total);
  char16_t* p = result.MutableData();
  for (const ZString& text : *this) {
    CopyOut(text, 0, text.Length(), p);
    p += text.Length();
  }
  result.SetLength(total);
  return result;
}

void ZString::TrimLeft() {
  MakeUnique();
  char16_t* p = MutableData();
  int32_t first = 0;
  while (first < length_ && ZIsBlank(p[first])) ++first;
  if (first == 0) return;
  std::memmove(p, p + first, static_cast<size_t>(length_ - first + 1) * 2);
  length_ -= first;
}

void ZString::TrimRight() {
  MakeUnique();
  const char16_t* p = MutableData();
  int32_t end = length_;
  while (end > 0 && ZIsBlank(p[end - 1])) --end;
  SetLength(end);
}

void ZString::RemoveWhitespace() {
  KeepUnits(*this, [](char16_t c) { return !ZIsBlank(c); });
}

void ZString::MakeLower() {
  MakeUnique();
  char16_t* p = MutableData();
  for (int32_t i = 0; i < length_; ++i) p[i] = ZCharLowerAscii(p[i]);
}

void ZString::MakeUpperASCII() {
  MakeUnique();
  char16_t* p = MutableData();
  for (int32_t i = 0; i < length_; ++i)
    if (p[i] >= u'a' && p[i] <= u'z') p[i] = static_cast<char16_t>(p[i] - u'a' + u'A');
}

void ZString::Filter(const ZCharFilter& filter) {
  KeepUnits(*this, [&filter](const char16_t& c) { return filter.Accept(c); });
}

void ZString::KeepAlphanumeric() { KeepUnits(*this, IsAsciiAlphanumeric); }

// --- conversion

double ZString::ToDouble() const {
  return IsLiteral() ? ParseDouble(Data8(), length_) : ParseDouble(Data16(), length_);
}

uint8_t HexDigitValue(const char16_t& c) {
  if (c >= u'0' && c <= u'9') return static_cast<uint8_t>(c - u'0');
  if (c >= u'A' && c <= u'F') return static_cast<uint8_t>(c - u'A' + 10);
  if (c >= u'a' && c <= u'f') return static_cast<uint8_t>(c - u'a' + 10);
  throw ZException(ZString("Invalid character to be converted to a number."));
}

ZBuffer ZString::ToAnsiBuffer(bool terminate) const {
  ZBuffer buffer;
  const int64_t size = static_cast<int64_t>(length_) + (terminate ? 1 : 0);
  if (IsLiteral()) {
    buffer.Attach(Data8(), size);
    return buffer;
  }
  buffer.Resize(size);
  uint8_t* out = buffer.Data();
  const char16_t* in = Data16();
  // Accented letters become their base letter; anything else keeps only its
  // low byte, since the bytes carry no code page.
  for (int32_t i = 0; i < length_; ++i) out[i] = static_cast<uint8_t>(ZCharStripAccent(in[i]));
  if (terminate) out[length_] = 0;
  return buffer;
}

ZBuffer ZString::ToUTF16Buffer(bool terminate) const {
  ZBuffer buffer;
  const int32_t units = length_ + (terminate ? 1 : 0);
  const int64_t size = static_cast<int64_t>(units) * 2;
  if (!IsLiteral()) {
    buffer.Attach(Data16(), size);
    return buffer;
  }
  buffer.Resize(size);
  if (size > 0) {
    // malloc's block suits any unit type; the literal's own NUL widens into
    // the terminator when one is wanted.
    ztext::Widen(reinterpret_cast<char16_t*>(buffer.Data()), Data8(), units);
  }
  return buffer;
}
