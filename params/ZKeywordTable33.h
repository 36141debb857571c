// The names of the 33 control styles of a macro control, as its settings
// store them under "GUIEditorMode2", and their lookup.
//
//   Find(text)   the style index of the name equal to the text ignoring
//                ASCII case and accents (whole texts), or -1 (the caller then
//                uses style 0, "Normal"); 8-bit and 16-bit texts alike
//   Word(index)  the name as written, for saving (0 <= index < 33)
//
// A lookup hashes a short prefix of the text into one of 33 slots and
// compares with the names chained from that slot. The table is laid out
// once, under the thread-safe initialisation of a function-local static, so
// the first lookups may come from several threads; lookups only read: no
// lock, no allocation.
#pragma once

#include <cstdint>

class ZString;

class ZKeywordTable33 {
 public:
  static constexpr int32_t kCount = 33;

  static int32_t Find(const ZString& text);
  static const char* Word(int32_t index);
  // How many leading characters the slot hash reads; for tests.
  static int32_t PrefixLength();
};
