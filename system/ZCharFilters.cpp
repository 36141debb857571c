#include "system/ZCharFilters.h"

namespace {

inline bool IsDigit(char16_t c) { return static_cast<uint16_t>(c - u'0') < 10; }

class AnyCharacterFilter final : public ZCharacterFilter {
 public:
  bool Accept(const char16_t&) const override { return true; }
  uint8_t GetKeyboardKind() const override { return kKeysLetters | kKeysDigits | kKeysNumberSigns | kKeysSymbols; }
};

class AlphanumericFilter final : public ZCharacterFilter {
 public:
  bool Accept(const char16_t& c) const override {
    // Clearing bit 5 folds a-z onto A-Z; nothing above U+007A folds into range.
    return static_cast<uint16_t>((c & ~0x20) - u'A') < 26 || IsDigit(c);
  }
  uint8_t GetKeyboardKind() const override { return kKeysLetters | kKeysDigits; }
};

class IntegerFilter final : public ZCharacterFilter {
 public:
  bool Accept(const char16_t& c) const override { return c == u'-' || IsDigit(c); }
  uint8_t GetKeyboardKind() const override { return kKeysDigits; }
};

class NumberFilter final : public ZCharacterFilter {
 public:
  bool Accept(const char16_t& c) const override { return IsDigit(c) || c == u',' || c == u'-' || c == u'.'; }
  uint8_t GetKeyboardKind() const override { return kKeysDigits | kKeysNumberSigns; }
};

// Constant-initialised with the program image and never destroyed, so they
// are usable from other static initialisers and at exit.
constinit const AnyCharacterFilter kAny{};
constinit const AlphanumericFilter kAlphanumeric{};
constinit const IntegerFilter kInteger{};
constinit const NumberFilter kNumber{};

}  // namespace

const ZCharacterFilter& ZAnyCharacterFilter() { return kAny; }
const ZCharacterFilter& ZAlphanumericFilter() { return kAlphanumeric; }
const ZCharacterFilter& ZIntegerFilter() { return kInteger; }
const ZCharacterFilter& ZNumberFilter() { return kNumber; }
