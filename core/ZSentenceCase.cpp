#include "core/ZSentenceCase.h"

namespace {

bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

ZString ToSentenceCase(const ZString& text) {
  ZString result(text);
  result.TrimLeft();
  result.TrimRight();
  if (result.IsEmpty()) return result;
  result.MakeUnique();
  char16_t* p = result.MutableData();
  const int32_t n = result.Length();
  if (IsLower(p[0])) p[0] = static_cast<char16_t>(p[0] - u'a' + u'A');
  int32_t i = 1;
  while (i < n && !IsLower(p[i]) && !IsUpper(p[i]) && !IsDigit(p[i])) ++i;
  // The first letter or digit after the capital decides: a small letter
  // means the writer chose the case already.
  if (i < n && IsLower(p[i])) return result;
  for (int32_t k = 1; k < n; ++k)
    if (IsUpper(p[k])) p[k] = static_cast<char16_t>(p[k] - u'A' + u'a');
  return result;
}
