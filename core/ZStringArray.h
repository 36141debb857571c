// Text arrays: a ZArray of ZString without inline room. Texts are relocated
// as raw bytes, so moving one never touches its reference count.
#pragma once

#include "core/ZArray.h"
#include "core/ZString.h"

class ZStringArray : public ZArray<ZString, 0> {
 public:
  ZStringArray() = default;

  // Inserts a copy at its place in an array held in ascending order,
  // case and accents ignored; returns the index.
  int32_t AddSorted(const ZString& text);
  // Stable ascending sort ignoring case and accents (bottom-up merge sort).
  void Sort();
  // The texts one after another with the separator between them.
  ZString Join(const ZString& separator) const;
  // The texts one after another with nothing between them.
  ZString Concatenate() const;
};

// The ordering of text keys everywhere: whole texts, case and accents ignored.
bool ZTextLessNoCase(const ZString& a, const ZString& b);
