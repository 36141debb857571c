/*
 * Rebuilds the text for each match from the part before it, the replacement and the rest.
 */
#include "core/ZStringReplace.h"

int32_t ZReplaceNoCase(ZString& text, const ZString& pattern, const ZString& replacement) {
  if (pattern.Length() == 0) return 0;
  int32_t made = 0;
  for (int32_t at = text.FindNoCase(pattern, 0); at >= 0;) {
    ZString next = text.Mid(0, at);
    next.Append(replacement);
    // Replacing "a" by "aa" in "ba" resumes at 3, so the loop ends.
    const int32_t resume = next.Length();
    next.Append(text.Mid(at + pattern.Length(), ZString::kWhole));
    text = next;
    ++made;
    at = text.FindNoCase(pattern, resume);
  }
  return made;
}
