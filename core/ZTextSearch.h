// Prepared substring search ignoring accents (and optionally ASCII case),
// the accent stripping it is built on, and the word-list score that picks
// the closest name when no name contains the wanted one.
//
// A search is prepared once and then run over any number of texts: the
// pattern is folded (accented letters to their base letter, A-Z lowered
// unless case is kept) and a 256-entry shift table is built from the low
// byte of each folded unit. Find folds each text character as it reads it
// and never copies the text (the quick-search variant of Boyer-Moore: the
// shift comes from the character just after the window).
//
// Find only reads the prepared state: one search may run on several threads
// at once. It neither allocates nor locks; its cost is O(n) per text in the
// usual case, O(n m) at worst, plus one bisection of the accent table for
// each text unit of U+00C0 or above.
#pragma once

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZString.h"

class ZStringArray;

class ZTextSearch {
 public:
  // matchCase false ignores ASCII case; accents are always ignored.
  ZTextSearch(ZString pattern, bool matchCase);

  // Index of the first occurrence at or after start (a negative start counts
  // as 0), or -1. An empty pattern is found at start whenever start is not
  // beyond the text's end.
  int32_t Find(const ZString& text, int32_t start) const;

  bool MatchesCase() const { return matchCase_ != 0; }
  // Folded pattern length in characters.
  int32_t PatternLength() const { return static_cast<int32_t>(pattern_.Size() / 2); }

 private:
  template <typename Unit>
  int32_t FindIn(const Unit* text, int32_t n, int32_t start) const;

  uint8_t matchCase_;
  // The folded pattern, one char16_t a character, owned.
  ZBuffer pattern_;
  int32_t shift_[256];
};

// Replaces each accented letter by its base letter, in place. The text is
// made its own first (a literal is widened, a shared block copied), even
// when nothing changes. Units below U+00C0 never change.
void ZStripAccents(ZString& text);

// How closely word list `a` matches word list `b`; higher is closer.
// A complete match (every word of the shorter list is in the other, accents
// folded, case kept) scores 2147483647 minus the difference in lengths.
// Otherwise runs of words equal ignoring case and accents score 16384 per
// squared run length, and unequal words the length of their exact common
// beginning. A partial score is summed in 64 bits and kept below the lowest
// score a complete match of lists of these lengths can get, so long lists
// neither overflow nor outrank a complete match. Reads both lists and
// changes neither.
int32_t ZMatchScore(const ZStringArray& a, const ZStringArray& b);
