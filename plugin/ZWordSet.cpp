/*
 * Compares every word pair until a match, so the cost grows with both sizes.
 */
#include "plugin/ZWordSet.h"

#include "plugin/ZTextEdits.h"

void ZWordSet::Build(const ZString& text, bool extended) {
  words_.Free();
  ZSplitWords(text, words_, extended);
}

int32_t ZWordSet::CountCommon(const ZWordSet& other) const {
  int32_t common = 0;
  for (const ZString& word : words_) {
    for (const ZString& candidate : other.words_) {
      if (ZCompareTextNoCase(word, candidate) == 0) {
        ++common;
        // Counts a word once: "Gain Gain" against "Gain" gives 2, the reverse 1.
        break;
      }
    }
  }
  return common;
}
