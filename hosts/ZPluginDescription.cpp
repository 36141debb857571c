#include "hosts/ZPluginDescription.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs of separators make no empty words; an empty word would change
// neither the sums nor the joined form.
std::vector<std::u16string> SplitCapitalised(const ZString& name) {
  std::vector<std::u16string> words(1);
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name.At(i);
    if (c <= 32) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (words.back().empty() && c >= u'a' && c <= u'z') {
      words.back().push_back(static_cast<char16_t>(c - u'a' + u'A'));
    } else {
      words.back().push_back(c);
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

std::u16string JoinCut(const std::vector<std::u16string>& words, size_t perWord) {
  std::u16string joined;
  for (const std::u16string& w : words) joined.append(w, 0, std::min(perWord, w.size()));
  return joined;
}

ZString FromU16(const std::u16string& s) { return ZString(std::u16string_view(s)); }

}  // namespace

ZString ZShortenName(const ZString& name, int32_t maxLength) {
  if (maxLength >= name.Length()) return name;
  if (maxLength <= 0) return ZString();
  const std::vector<std::u16string> words = SplitCapitalised(name);
  size_t total = 0;
  size_t longest = 0;
  for (const std::u16string& w : words) {
    total += w.size();
    longest = std::max(longest, w.size());
  }
  const size_t limit = static_cast<size_t>(maxLength);
  if (total <= limit) return FromU16(JoinCut(words, longest));
  size_t n = longest;
  for (;;) {
    if (n < 2) {
      std::u16string initials = JoinCut(words, 1);
      if (initials.size() > limit) initials.resize(limit);
      return FromU16(initials);
    }
    --n;
    size_t sum = 0;
    for (const std::u16string& w : words) sum += std::min(n, w.size());
    if (sum <= limit) break;
  }
  return FromU16(JoinCut(words, n));
}
