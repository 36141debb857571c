/*
 * Converts text between its plain form and its XML form. Decoding copies everything up to the
 * first ampersand, then tries a named and after it a numeric match at each ampersand, and keeps an
 * ampersand that fits neither. Encoding goes character by character through an optional lookup, or
 * entry by entry over the whole text when none was built. Both directions work from the same
 * constant entries, so whatever Escape writes Unescape can decode.
 */
#include "settings/ZXmlEntities.h"

#include <string>

#include "core/ZCharFold.h"

namespace {

// Each character must stay below 256, because BuildLookup uses it directly as an index into arrays
// of 256 slots.
constexpr ZXmlEntity kEntities[ZXmlEntityTable::kEntityCount] = {
    {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

constexpr int32_t kStagingSize = 1024;

inline char16_t Folded(char16_t c) { return ZCharLowerAscii(ZCharStripAccent(c)); }

// Length of the named entity at text[at] (just after the '&') including its
// ';', with its character in *out; 0 when none matches.
int32_t MatchNamed(const ZString& text, int32_t at, char16_t* out) {
  const int32_t n = text.Length();
  for (const ZXmlEntity& e : kEntities) {
    const int32_t length = static_cast<int32_t>(std::char_traits<char>::length(e.name));
    if (at + length >= n) continue;  // no room for the ';'
    // The room check above keeps every index used here inside the text, the one of the ';'
    // included. For "&lt" the sum is 1 + 2, which is not below 3, so the entry is skipped.
    int32_t i = 0;
    while (i < length && Folded(text.At(at + i)) == Folded(ztext::WidenByte(e.name[i]))) ++i;
    if (i == length && text.At(at + length) == u';') {
      *out = e.character;
      return length + 1;
    }
  }
  return 0;
}

// Length of the numeric reference "#N;" or "#xH;" at text[at] including its
// ';', with its code point in *out; 0 when there is none or its value is no
// character (0, a surrogate, beyond U+10FFFF).
int32_t MatchNumeric(const ZString& text, int32_t at, uint32_t* out) {
  const int32_t n = text.Length();
  // at equals n when the ampersand is the last character of the text, so the bound has to be
  // tested before the character.
  if (at >= n || text.At(at) != u'#') return 0;
  int32_t i = at + 1;
  uint32_t base = 10;
  if (i < n && (text.At(i) == u'x' || text.At(i) == u'X')) {
    base = 16;
    ++i;
  }
  // Remembering the start lets "#;" and "#x;" be refused below, as they have no digits.
  const int32_t digitsStart = i;
  uint32_t value = 0;
  for (; i < n; ++i) {
    const char16_t c = text.At(i);
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else break;
    // Saturates above the last code point, so long digit runs cannot wrap.
    value = value > 0x10FFFF ? value : value * base + d;
  }
  if (i == digitsStart || i >= n || text.At(i) != u';') return 0;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *out = value;
  // The length counts from the '#': for "&#65;" at is 1 and the ';' is at 4, which gives 4.
  // Unescape adds one more for the ampersand.
  return i + 1 - at;
}

// Code points from 0x10000 up become a surrogate pair. 0x1F600 less 0x10000 is 0xF600, whose upper
// bits give 0xD83D and whose lower ten bits give 0xDE00.
void AppendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// The process-wide table of EscapeXmlText, built on first use.
const ZXmlEntityTable& SharedTable() {
  // Callers get a const reference and so cannot build a lookup on it; EscapeXmlText therefore
  // takes the entry-by-entry path.
  static const ZXmlEntityTable table;
  return table;
}

}  // namespace

ZXmlEntityTable::ZXmlEntityTable() : entries_(Entries()), count_(kEntityCount) {}

ZXmlEntityTable::~ZXmlEntityTable() = default;

const ZXmlEntity* ZXmlEntityTable::Entries() { return kEntities; }

void ZXmlEntityTable::BuildLookup() {
  auto lookup = std::make_unique<Lookup>();
  for (uint8_t& f : lookup->flags) f = 0;
  for (int32_t i = 0; i < count_; ++i) {
    const ZXmlEntity& e = entries_[i];
    std::u16string t(1, u'&');
    for (const char* p = e.name; *p; ++p) t.push_back(ztext::WidenByte(*p));
    t.push_back(u';');
    lookup->flags[e.character] = 1;
    lookup->texts[e.character] = ZString(t);
  }
  // The old lookup is replaced only once the new one is complete, so an exception while building
  // leaves the table as it was.
  lookup_ = std::move(lookup);
}

void ZXmlEntityTable::FreeLookup() { lookup_.reset(); }

ZString ZXmlEntityTable::Unescape(const ZString& text) const {
  const int32_t n = text.Length();
  int32_t first = 0;
  while (first < n && text.At(first) != u'&') ++first;
  if (first == n) return text;

  std::u16string out;
  // The input length is enough, since a reference is always longer than the one or two units it
  // decodes to.
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < first; ++i) out.push_back(text.At(i));
  int32_t i = first;
  while (i < n) {
    const char16_t c = text.At(i);
    if (c == u'&') {
      char16_t named;
      uint32_t cp;
      if (const int32_t length = MatchNamed(text, i + 1, &named)) {
        out.push_back(named);
        // Jumping past the whole reference keeps the decoded character out of any later match:
        // "&amp;lt;" gives '&' and then copies "lt;", so the result is "&lt;".
        i += 1 + length;
        continue;
      }
      if (const int32_t length = MatchNumeric(text, i + 1, &cp)) {
        AppendCodePoint(out, cp);
        i += 1 + length;
        continue;
      }
    }
    // An ampersand that starts no valid reference also ends up here and is kept, so "a & b" comes
    // back unchanged.
    out.push_back(c);
    ++i;
  }
  return ZString(out);
}

ZString ZXmlEntityTable::Escape(const ZString& text) const {
  return lookup_ ? EscapeWithLookup(text) : EscapeWithoutLookup(text);
}

ZString ZXmlEntityTable::EscapeWithLookup(const ZString& text) const {
  const Lookup& lookup = *lookup_;
  const int32_t n = text.Length();
  int32_t first = 0;
  while (first < n && !(text.At(first) < 256 && lookup.flags[text.At(first)])) ++first;
  if (first == n) return text;

  // Characters are staged in a fixed array and moved to the result whenever
  // it fills, so the result grows in a few large steps.
  std::u16string result;
  char16_t staging[kStagingSize];
  int32_t staged = 0;
  auto put = [&](char16_t c) {
    // The array is emptied only when another unit arrives, so a completely full one may be left
    // for the append after the loop.
    if (staged == kStagingSize) {
      result.append(staging, kStagingSize);
      staged = 0;
    }
    staging[staged++] = c;
  };
  for (int32_t i = 0; i < n; ++i) {
    const char16_t c = text.At(i);
    if (c < 256 && lookup.flags[c]) {
      const ZString& e = lookup.texts[c];
      for (int32_t k = 0; k < e.Length(); ++k) put(e.At(k));
    } else {
      put(c);
    }
  }
  result.append(staging, static_cast<size_t>(staged));
  return ZString(result);
}

ZString ZXmlEntityTable::EscapeWithoutLookup(const ZString& text) const {
  ZString result(text);
  // With "<&" the first entry gives "<&amp;" and the second "&lt;&amp;". No replacement text
  // contains the character of a later entry, which is why one pass over the entries is enough.
  for (int32_t i = 0; i < count_; ++i) {
    const ZXmlEntity& e = entries_[i];
    std::u16string t(1, u'&');
    for (const char* p = e.name; *p; ++p) t.push_back(ztext::WidenByte(*p));
    t.push_back(u';');
    bool present = false;
    for (int32_t k = 0; k < result.Length() && !present; ++k) present = result.At(k) == e.character;
    if (present) result.ReplaceCharWithText(e.character, ZString(t));
  }
  return result;
}

ZString EscapeXmlText(const ZString& text) { return SharedTable().Escape(text); }
