// Text arrays: a ZArray of ZString without inline room. Texts are relocated
// as raw bytes, so moving one never touches its reference count.
#pragma once

#include "core/ZArray.h"
#include "core/ZString.h"

// Negative, 0 or positive as a sorts before, with or after b; must not raise.
using ZTextComparator = int32_t (*)(const ZString& a, const ZString& b);

class ZStringArray : public ZArray<ZString, 0> {
 public:
  ZStringArray() = default;

  // Inserts a copy at its place in an array held in ascending order,
  // case and accents ignored; returns the index.
  int32_t AddSorted(const ZString& text);
  // Stable ascending sort ignoring case and accents (bottom-up merge sort).
  // The scratch area lives on the stack below 1600 texts (up to about
  // 200 KB of stack), else in one heap block.
  void Sort();
  // The same stable sort by any comparison (natural order for file lists):
  // of two heads the right one is taken only when compare is positive.
  void SortWith(ZTextComparator compare);
  // Index of a text equal to the key (case and accents ignored) among the
  // elements first..last of an array sorted that way, or -1.
  int32_t FindSorted(int32_t first, int32_t last, const ZString& key) const;
  // The texts one after another with the separator between them.
  ZString Join(const ZString& separator) const;
  // The texts one after another with nothing between them.
  ZString Concatenate() const;
  // How well this word list matches another (text search).
  int32_t MatchScore(const ZStringArray& other) const;
};

// The ordering of text keys everywhere: whole texts, case and accents ignored.
bool ZTextLessNoCase(const ZString& a, const ZString& b);
// The same ordering as a difference: negative, 0 or positive. Picks the
// 8-bit or UTF-16 comparison for each side; allocation-free, any thread.
int32_t ZCompareTextNoCase(const ZString& a, const ZString& b);
