/*
 * Converts in both directions by way of single code points: ToUtf8 pairs surrogates and writes one
 * to four bytes, FromUtf8 checks bytes against the rule of their lead byte and writes one or two
 * units. Malformed input is replaced, not reported; only ToSystemPath can refuse a text. No state
 * is kept between calls.
 */
#include "system/ZPlatformText.h"

#include <cerrno>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

inline bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Checks nothing itself: the caller must pass no surrogate and nothing above U+10FFFF. U+00E9
// gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendCodePoint(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// U+1F600 leaves 0xF600 after the subtraction, which splits into 0x3D and 0x200: the pair D83D
// DE00.
void AppendUnits(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Length of the sequence a lead byte opens and the range its second byte
// must lie in (which excludes overlong forms, surrogates and code points
// above U+10FFFF); length 0 for a byte that opens nothing.
struct LeadRule {
  int length;
  unsigned char low;
  unsigned char high;
};

// 0xED must be tested before the wider range that contains it, or encoded surrogates would pass.
// 0xC0 and 0xC1 could only open overlong forms and 0xF5 upwards only values past U+10FFFF, so they
// open nothing, like a stray continuation byte.
LeadRule RuleOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

namespace zplatform {

std::string ToUtf8(const ZString& text) {
  const int32_t n = text.Length();
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const char32_t u = text.At(i);
    if (IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(text.At(i + 1))) {
      const char32_t low = text.At(++i);
      AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      AppendCodePoint(out, kReplacement);
    } else {
      AppendCodePoint(out, u);
    }
  }
  return out;
}

ZString FromUtf8(std::string_view bytes) {
  const size_t n = bytes.size();
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const LeadRule rule = RuleOf(lead);
    // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for length 2, 3 or 4.
    char32_t c = lead & (0x7F >> rule.length);
    // Counts the bytes of the longest valid beginning of a sequence: a
    // broken one is replaced as a whole and reading goes on after it.
    size_t taken = 1;
    bool complete = rule.length > 0;
    for (int k = 1; complete && k < rule.length; ++k) {
      // Past the end a 0 is used, which fits no range, so a cut-off sequence counts as broken.
      const unsigned char b = i + taken < n ? static_cast<unsigned char>(bytes[i + taken]) : 0;
      const bool fits = k == 1 ? (b >= rule.low && b <= rule.high) : IsContinuation(b);
      if (!fits || i + taken >= n) {
        complete = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
      ++taken;
    }
    AppendUnits(out, complete ? c : kReplacement);
    // The byte that did not fit is not taken and gets read again as a lead: E2 82 41 gives one
    // U+FFFD, then "A".
    i += taken;
  }
  return ZString(std::u16string_view(out));
}

// The check comes before the conversion, so out is left untouched on failure.
bool ToSystemPath(const ZString& path, std::string& out) {
  for (int32_t i = 0; i < path.Length(); ++i) {
    if (path.At(i) == 0) {
      errno = EINVAL;
      return false;
    }
  }
  out = ToUtf8(path);
  return true;
}

}  // namespace zplatform
