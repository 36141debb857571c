/*
 * Parse cuts the text at '|' and each piece at '&' into owned term lists; Matches tries the lists
 * in order and stops at the first whose terms all occur.
 */
#include "core/ZSearchQuery.h"

#include <memory>

#include "core/ZStringArray.h"

void ZSearchQuery::Clear(bool keep, bool free) { alternatives_.DeleteAll(keep, free); }

void ZSearchQuery::Parse(const ZString& text) {
  Clear(false, true);
  ZStringArray fields;
  text.Split(u'|', fields, ZString());
  for (const ZString& field : fields) {
    ZStringArray words;
    field.Split(u'&', words, ZString());
    // A list without terms would leave all true in Matches and so match every text.
    if (words.IsEmpty()) continue;
    // Owned here until the list holds it, so a failing allocation leaks nothing.
    auto alternative = std::make_unique<Alternative>();
    for (const ZString& word : words) {
      auto term = std::make_unique<ZTextSearch>(word, false);
      alternative->Add(term.get());
      term.release();
    }
    alternatives_.Add(alternative.get());
    alternative.release();
  }
}

bool ZSearchQuery::Matches(const ZString& text) const {
  if (alternatives_.IsEmpty()) return true;
  for (const Alternative* alternative : alternatives_) {
    bool all = true;
    for (const ZTextSearch* term : *alternative) {
      // For a&b|c, a text holding only c fails at a, skips b and matches by the second list.
      if (term->Find(text, 0) < 0) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}
