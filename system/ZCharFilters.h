// The shared character filters of text entry and the key groups of the
// on-screen keyboard.
//
// Four immutable filters live as long as the program; holders keep a
// pointer and compare pointers to know which one they hold:
//   ZAnyCharacterFilter()     every code unit              keys 23
//   ZAlphanumericFilter()     A-Z, a-z, 0-9                keys 3
//   ZIntegerFilter()          0-9 and '-'                  keys 2
//   ZNumberFilter()           0-9, ',', '-' and '.'        keys 6
// They hold no state: any thread may use them at any time.
#pragma once

#include <cstdint>

#include "core/ZCharFilter.h"

// Key-group flags. The keyboard offers its letter keys for either letter
// flag and its numeric keypad for kKeysDigits; the other two flags are
// carried by filters but read by nothing.
enum ZKeyGroup : uint8_t {
  kKeysLetters = 1,
  kKeysDigits = 2,
  kKeysNumberSigns = 4,
  kKeysMoreLetters = 8,
  kKeysSymbols = 16,
};

// What the keyboard offers for an edit field without a filter: the same
// groups as the any-character filter.
inline constexpr uint8_t kKeysWithoutFilter = kKeysLetters | kKeysDigits | kKeysNumberSigns | kKeysSymbols;

inline constexpr bool OffersLetterKeys(uint8_t groups) { return (groups & (kKeysLetters | kKeysMoreLetters)) != 0; }
inline constexpr bool OffersKeypad(uint8_t groups) { return (groups & kKeysDigits) != 0; }

// A character filter that also names the key groups its characters need.
class ZCharacterFilter : public ZCharFilter {
 public:
  virtual uint8_t GetKeyboardKind() const = 0;

 protected:
  ~ZCharacterFilter() = default;
};

const ZCharacterFilter& ZAnyCharacterFilter();
// Latin letters without accents and the ASCII digits.
const ZCharacterFilter& ZAlphanumericFilter();
const ZCharacterFilter& ZIntegerFilter();
// Accepts both decimal separators, ',' and '.'.
const ZCharacterFilter& ZNumberFilter();
