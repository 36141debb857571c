// A fixed list of words (1 to 256) that turns a text into the index of the
// equal word, ignoring ASCII case and accents.
//
// This one class serves every stored name list of the framework, whatever
// other code calls its list: the keyword lists of core/ZKeywordLists.h, the
// envelope point and smoothing types, the band types' ZNameTable, the slope
// lists' ZNameLookupTable, the crossover types' ZKeywordTable14, the window
// names' ZNameTable9 and the channel modes' ZNameTable4.
//
// Enumerated settings and GUI attributes are stored as words: loading looks
// the text up here, saving writes Word(index) back, so a saved value always
// has the list's own spelling. -1 means "none of the words"; each caller
// replaces it by its own default.
//
// The hash folds accents inside the prefix as the comparison does, so a text
// that differs from a word only by an accent there is still found (a hash
// of ASCII letters alone would miss it). No stored name has an accent, so
// the slot layouts of ASCII lists are those of an ASCII-only hash.
//
// A lookup hashes a short prefix of the text (often one character) into one
// of N slots and compares the text with the words of that slot's chain,
// usually one. The slots are laid out in the constructor, so a table is
// complete once constructed; the shared tables live in function-local
// statics (core/ZKeywordLists.h), whose thread-safe initialisation makes the
// first use from several threads safe. Lookups only read: no lock, no
// allocation, usable on any thread including the audio thread.
#pragma once

#include <cstdint>

class ZString;

class ZKeywordTable {
 public:
  static constexpr int32_t kMaxWords = 256;

  // `words` must outlive the table (program constants): the table keeps the
  // pointers, not copies.
  template <int32_t N>
  explicit ZKeywordTable(const char* const (&words)[N]) : ZKeywordTable(words, N) {
    static_assert(N >= 1 && N <= kMaxWords, "a keyword table holds 1 to 256 words");
  }
  ZKeywordTable(const ZKeywordTable&) = delete;
  ZKeywordTable& operator=(const ZKeywordTable&) = delete;

  // Index (0 to Count() - 1) of the word equal to `text` ignoring ASCII case
  // and accents, or -1. Any text works, the empty one included.
  int32_t Find(const ZString& text) const;
  // Find, with `fallback` in place of -1.
  int32_t FindOr(const ZString& text, int32_t fallback) const;

  int32_t Count() const { return count_; }
  // The word at `index` as written in the list (0 <= index < Count()).
  const char* Word(int32_t index) const { return words_[index]; }

  // How many leading characters the slot hash reads; exposed for tests.
  int32_t PrefixLength() const { return prefixLength_; }
  // The slot layout, exposed for tests: the word placed in a slot, the next
  // slot of its chain (Count() ends a chain) and the slot a text's lookup
  // starts from (0 <= slot < Count()).
  int32_t SlotWord(int32_t slot) const { return slotWord_[slot]; }
  int32_t SlotNext(int32_t slot) const { return slotNext_[slot]; }
  int32_t HomeSlot(const ZString& text) const;

 private:
  ZKeywordTable(const char* const* words, int32_t count);
  void Build();

  const char* const* words_;
  int32_t count_;
  // Slot contents: a word index, and the next slot of the chain (count_
  // ends a chain, so a full table of 256 words needs more than a byte).
  uint16_t slotWord_[kMaxWords];
  uint16_t slotNext_[kMaxWords];
  int32_t prefixLength_ = 1;
};
