#include "plugin/ZTextEdits.h"

#include "core/ZAsciiClasses.h"
#include "core/ZStringArray.h"

namespace {

bool MatchesAt(const ZString& text, const ZString& pattern, int32_t at) {
  const int32_t n = pattern.Length();
  for (int32_t k = 0; k < n; ++k)
    if (text.At(at + k) != pattern.At(k)) return false;
  return true;
}

bool IsWordChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

}  // namespace

int32_t ZFindText(const ZString& text, const ZString& pattern, int32_t start) {
  if (start < 0) start = 0;
  const int32_t last = text.Length() - pattern.Length();
  for (int32_t i = start; i <= last; ++i)
    if (MatchesAt(text, pattern, i)) return i;
  return -1;
}

int32_t ZFindLastText(const ZString& text, const ZString& pattern, int32_t start) {
  const int32_t last = text.Length() - pattern.Length();
  if (last < 0) return -1;
  if (start > last) start = last;
  for (int32_t i = start; i >= 0; --i)
    if (MatchesAt(text, pattern, i)) return i;
  return -1;
}

void ZInsertText(ZString& text, int32_t index, const ZString& insert) {
  if (index < 0) index = 0;
  if (index > text.Length()) index = text.Length();
  ZString result = text.Mid(0, index);
  result.Append(insert);
  result.Append(text.Mid(index, ZString::kWhole));
  text = result;
}

void ZReplaceText(ZString& text, int32_t index, int32_t count, const ZString& replacement) {
  if (index < 0) index = 0;
  if (index > text.Length()) index = text.Length();
  ZString result = text.Mid(0, index);
  result.Append(replacement);
  if (count < text.Length() - index) result.Append(text.Mid(index + count, ZString::kWhole));
  text = result;
}

void ZSplitWords(const ZString& text, ZStringArray& words, bool keepNumbers) {
  const int32_t n = text.Length();
  int32_t i = 0;
  bool haveWord = false;
  while (i < n) {
    while (i < n && !IsWordChar(text.At(i))) ++i;
    if (i >= n) break;
    int32_t end = i;
    bool digitsOnly = true;
    while (end < n && IsWordChar(text.At(end))) {
      if (!ztext::IsAsciiDigit(text.At(end))) digitsOnly = false;
      ++end;
    }
    const ZString run = text.Mid(i, end - i);
    if (keepNumbers && digitsOnly && haveWord) {
      ZString& current = words[words.Count() - 1];
      ZString joined(current);
      joined.Append(ZString(" "));
      joined.Append(run);
      current = joined;
    } else {
      words.Add(run);
      haveWord = true;
    }
    i = end;
  }
}
