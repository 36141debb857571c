// A parsed search expression: alternatives separated by '|', each a list of
// words separated by '&'. A text matches when it contains every word of at
// least one alternative, ignoring case and accents; a query without
// alternatives matches every text. The preset browser turns each blank of
// its search field into '&' before parsing, so every typed word must occur.
//
// Parse allocates; Matches only reads and may run on several threads at once.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "core/ZTextSearch.h"

class ZSearchQuery {
 public:
  using Alternative = ZPointerArray<ZTextSearch>;

  ZSearchQuery() = default;
  ZSearchQuery(const ZSearchQuery&) = delete;
  ZSearchQuery& operator=(const ZSearchQuery&) = delete;

  // Replaces the query by the one the text describes. Empty alternatives
  // ("a||b", a leading '|') are dropped; an empty word between two '&' is a
  // term found in every text.
  void Parse(const ZString& text);
  // Deletes every alternative with its terms unless keep; free releases the
  // list storage as well. The count becomes 0.
  void Clear(bool keep, bool free);

  // True when the query has no alternative, or when every term of some
  // alternative occurs in the text. Alternatives are tried in order.
  bool Matches(const ZString& text) const;

  int32_t Count() const { return alternatives_.Count(); }
  const Alternative& operator[](int32_t i) const { return *alternatives_[i]; }

 private:
  ZPointerArray<Alternative> alternatives_;
};
