// Texts from patterns with numbered placeholders, and the number texts.
//
// Grammar: "{n}" inserts argument n; options after the index: ' ' or '0'
// set the fill and read a width, '.' reads a precision, '+' the plus flag,
// 'x' hexadecimal; any other character is ignored. "{{" is a literal '{';
// '}' followed by a character yields that character. At most 32
// placeholders; the default precision is 4. Arguments are added in index
// order; each is inserted where its placeholder stood. Numbers are written
// with '.' as the decimal point whatever the locale.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZFormatter {
 public:
  static constexpr int kMaxPlaceholders = 32;

  // Raises the unterminated-placeholder error (zformat::RaiseUnterminated,
  // core/ZFormatSyntax.h) for a pattern that ends inside a placeholder.
  explicit ZFormatter(ZString pattern);

  ZFormatter& AddString(const ZString& text);
  ZFormatter& AddInteger(int64_t value);
  ZFormatter& AddUnsigned(uint64_t value);
  ZFormatter& AddDouble(double value);

  // The literal text with the arguments added so far.
  const ZString& Result() const { return result_; }

 private:
  struct Placeholder {
    int32_t position;  // insertion index in result_, -1 while absent
    uint8_t flags;
    int8_t width;
    char fill;
    int8_t precision;
    // Placeholders parsed at the same position before this one; keeps
    // adjacent arguments in pattern order whatever their indices.
    int32_t order;
  };
  enum : uint8_t { kHex = 1, kPlus = 2 };

  void Parse(const ZString& pattern);
  template <typename Unit>
  void ParseUnits(const Unit* units, int32_t n);
  // Fills the next placeholder: opens a gap of n characters at its position
  // and returns where to write them, or null when it takes nothing (index
  // beyond the records or absent from the pattern).
  char16_t* OpenGap(int32_t n);
  // The next placeholder's options; the defaults beyond the records.
  Placeholder NextRecord() const;

  Placeholder records_[kMaxPlaceholders];
  ZString result_;
  int32_t count_ = 0;
  int32_t next_ = 0;
};

// Digits of value in base 10 or 16 (upper case; any base outside 2..16
// counts as 10), filled on the left with `fill` up to `width` digits (at
// most 62); a minus sign stands before the fill.
ZString FormatInteger(int64_t value, int8_t base, int8_t width, char16_t fill);
// digits 0: nearest integer (ties to even, clamped to the int32 range);
// 1-9: fixed point with that many decimals, magnitudes below 1e-6 as zero;
// 10 and more: %.Ng. Not-a-number and infinities give "nan", "inf", "-inf".
ZString FormatDouble(double value, uint8_t digits);
