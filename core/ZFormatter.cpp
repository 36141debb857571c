#include "core/ZFormatter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "core/ZFormatSyntax.h"
#include "core/ZTextUnits.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Room for 64 binary digits and a sign; widths are clamped below this.
constexpr int kIntegerRoom = 72;
constexpr int kMaxWidth = 62;

// The longest double texts: fixed with 9 decimals is at most 320
// characters (309 integer digits), general with 255 significant digits at
// most 262.
constexpr int kDoubleRoom = 512;

using ztext::UnitOf;

// Writes sign, fill and digits so that they end at `end`; returns the start.
// sign 0 writes none.
char16_t* WriteDigits(char16_t* end, uint64_t magnitude, unsigned base, int width, char16_t fill, char16_t sign) {
  char16_t* p = end;
  do {
    *--p = static_cast<char16_t>(kDigits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (width > kMaxWidth) width = kMaxWidth;
  while (end - p < width) *--p = fill;
  if (sign) *--p = sign;
  return p;
}

unsigned BaseOf(int8_t base) { return base >= 2 && base <= 16 ? static_cast<unsigned>(base) : 10u; }

ZString WidenedText(const char* chars, int32_t n) {
  ZString text;
  text.Reserve(n);
  ztext::Widen(text.MutableData(), chars, n);
  text.SetLength(n);
  return text;
}

// An optional '-' and decimal digits among at most `limit` units from pos;
// pos moves past the digits. No digit gives 0 and leaves pos unchanged.
template <typename Unit>
int ReadFormatNumber(const Unit* units, int32_t n, int32_t& pos, int32_t limit) {
  const int32_t end = pos + limit < n ? pos + limit : n;
  int32_t k = pos;
  const bool negative = k < end && UnitOf(units[k]) == u'-';
  if (negative) ++k;
  int value = 0;
  int32_t digits = 0;
  for (; k < end; ++k, ++digits) {
    const char16_t c = UnitOf(units[k]);
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
  }
  if (digits == 0) return 0;
  pos = k;
  return negative ? -value : value;
}

}  // namespace

ZString FormatInteger(int64_t value, int8_t base, int8_t width, char16_t fill) {
  char16_t buffer[kIntegerRoom];
  char16_t* end = buffer + kIntegerRoom;
  // The magnitude in unsigned arithmetic also holds that of INT64_MIN.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const char16_t* start = WriteDigits(end, magnitude, BaseOf(base), width, fill, value < 0 ? u'-' : 0);
  return ZString(start, static_cast<int32_t>(end - start));
}

ZString FormatDouble(double value, uint8_t digits) {
  if (std::isnan(value)) return ZString("nan");
  if (std::isinf(value)) return value < 0 ? ZString("-inf") : ZString("inf");
  if (digits == 0) {
    // Current rounding mode, which the framework never changes: ties to even.
    const double rounded = std::nearbyint(value);
    int32_t whole;
    if (rounded >= 2147483647.0)
      whole = INT32_MAX;
    else if (rounded <= -2147483648.0)
      whole = INT32_MIN;
    else
      whole = static_cast<int32_t>(rounded);
    return FormatInteger(whole, 10, 0, u' ');
  }
  char buffer[kDoubleRoom];
  std::to_chars_result written;
  if (digits < 10) {
    // Tiny magnitudes print as zero so that noise shows no "-0.00".
    if (std::fabs(value) < 1e-6) value = 0.0;
    written = std::to_chars(buffer, buffer + kDoubleRoom, value, std::chars_format::fixed, digits);
  } else {
    written = std::to_chars(buffer, buffer + kDoubleRoom, value, std::chars_format::general, digits);
  }
  if (written.ec != std::errc()) return ZString();  // unreachable: the room covers every double
  return WidenedText(buffer, static_cast<int32_t>(written.ptr - buffer));
}

ZFormatter::ZFormatter(ZString pattern) {
  for (Placeholder& r : records_) r = Placeholder{-1, 0, 0, ' ', 4, 0};
  Parse(pattern);
}

void ZFormatter::Parse(const ZString& pattern) {
  if (pattern.IsLiteral())
    ParseUnits(pattern.Data8(), pattern.Length());
  else
    ParseUnits(pattern.Data16(), pattern.Length());
}

template <typename Unit>
void ZFormatter::ParseUnits(const Unit* units, int32_t n) {
  // The literal text is never longer than the pattern, so one reservation
  // lets the parse write it straight into the result.
  result_.Reserve(n);
  char16_t* out = result_.MutableData();
  int32_t length = 0;
  int32_t atPosition = 0;  // placeholders parsed since the last literal
  int32_t i = 0;
  while (i < n) {
    const char16_t c = UnitOf(units[i]);
    if (c == u'}') {
      // Announces a literal; a closing brace at the very end yields nothing.
      if (i + 1 < n) {
        out[length++] = UnitOf(units[i + 1]);
        atPosition = 0;
      }
      i += 2;
      continue;
    }
    if (c != u'{') {
      out[length++] = c;
      atPosition = 0;
      ++i;
      continue;
    }
    if (i + 1 < n && UnitOf(units[i + 1]) == u'{') {
      out[length++] = u'{';
      atPosition = 0;
      i += 2;
      continue;
    }
    ++i;
    const int index = ReadFormatNumber(units, n, i, 3);
    // Indices beyond the records are read and dropped.
    Placeholder ignored{};
    Placeholder& r = index >= 0 && index < kMaxPlaceholders ? records_[index] : ignored;
    for (;;) {
      if (i >= n) zformat::RaiseUnterminated();
      const char16_t option = UnitOf(units[i++]);
      if (option == u'}') break;
      switch (option) {
        case u' ':
        case u'0':
          r.fill = static_cast<char>(option);
          r.width = static_cast<int8_t>(ReadFormatNumber(units, n, i, 2));
          break;
        case u'.':
          r.precision = static_cast<int8_t>(ReadFormatNumber(units, n, i, 2));
          break;
        case u'+':
          r.flags |= kPlus;
          break;
        case u'x':
          r.flags |= kHex;
          break;
        default:
          break;
      }
    }
    r.position = length;
    r.order = atPosition++;
    if (&r != &ignored && index + 1 > count_) count_ = index + 1;
  }
  if (length == 0) {
    result_ = ZString();
    return;
  }
  result_.SetLength(length);
}

ZFormatter::Placeholder ZFormatter::NextRecord() const {
  if (next_ < kMaxPlaceholders) return records_[next_];
  return Placeholder{-1, 0, 0, ' ', 4, 0};
}

char16_t* ZFormatter::OpenGap(int32_t n) {
  if (next_ >= kMaxPlaceholders) return nullptr;
  const int32_t index = next_++;
  const Placeholder& r = records_[index];
  if (r.position < 0 || n <= 0) return nullptr;
  const int32_t p = r.position;
  const int32_t length = result_.Length();
  const int32_t at = p < length ? p : length;
  result_.Reserve(length + n);
  char16_t* chars = result_.MutableData();
  std::memmove(chars + at + n, chars + at, static_cast<size_t>(length - at) * sizeof(char16_t));
  result_.SetLength(length + n);
  for (int32_t j = index + 1; j < count_; ++j) {
    Placeholder& later = records_[j];
    if (later.position > p || (later.position == p && later.order > r.order)) later.position += n;
  }
  return chars + at;
}

ZFormatter& ZFormatter::AddString(const ZString& text) {
  if (&text == &result_) {
    // The gap would move the characters being copied.
    const ZString copy(text);
    return AddString(copy);
  }
  const int32_t n = text.Length();
  if (char16_t* gap = OpenGap(n)) {
    if (text.IsLiteral())
      ztext::Widen(gap, text.Data8(), n);
    else
      std::memcpy(gap, text.Data16(), static_cast<size_t>(n) * sizeof(char16_t));
  }
  return *this;
}

ZFormatter& ZFormatter::AddInteger(int64_t value) {
  const Placeholder r = NextRecord();
  char16_t buffer[kIntegerRoom];
  char16_t* end = buffer + kIntegerRoom;
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const char16_t sign = value < 0 ? u'-' : (value > 0 && (r.flags & kPlus) ? u'+' : 0);
  const char16_t* start =
      WriteDigits(end, magnitude, (r.flags & kHex) ? 16u : 10u, r.width, static_cast<char16_t>(r.fill), sign);
  const int32_t n = static_cast<int32_t>(end - start);
  if (char16_t* gap = OpenGap(n)) std::memcpy(gap, start, static_cast<size_t>(n) * sizeof(char16_t));
  return *this;
}

ZFormatter& ZFormatter::AddUnsigned(uint64_t value) {
  const Placeholder r = NextRecord();
  char16_t buffer[kIntegerRoom];
  char16_t* end = buffer + kIntegerRoom;
  const char16_t sign = value != 0 && (r.flags & kPlus) ? u'+' : 0;
  const char16_t* start =
      WriteDigits(end, value, (r.flags & kHex) ? 16u : 10u, r.width, static_cast<char16_t>(r.fill), sign);
  const int32_t n = static_cast<int32_t>(end - start);
  if (char16_t* gap = OpenGap(n)) std::memcpy(gap, start, static_cast<size_t>(n) * sizeof(char16_t));
  return *this;
}

ZFormatter& ZFormatter::AddDouble(double value) {
  const Placeholder r = NextRecord();
  // A negative precision asks for no decimals.
  const ZString digits = FormatDouble(value, static_cast<uint8_t>(r.precision < 0 ? 0 : r.precision));
  const bool plus = (r.flags & kPlus) && value > 1e-10;
  const int32_t n = digits.Length() + (plus ? 1 : 0);
  if (char16_t* gap = OpenGap(n)) {
    if (plus) *gap++ = u'+';
    if (digits.IsLiteral())
      ztext::Widen(gap, digits.Data8(), digits.Length());
    else
      std::memcpy(gap, digits.Data16(), static_cast<size_t>(digits.Length()) * sizeof(char16_t));
  }
  return *this;
}
