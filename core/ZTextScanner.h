// Reads values back out of a text with a pattern of the formatter's grammar.
//
// The pattern's literal characters must equal the text's (case counts); a
// run of blanks and control characters in the pattern matches a run of them
// in the text; each placeholder "{n...}" captures field n up to the
// character that follows it in the pattern (a blank following it ends the
// field at any blank). A placeholder with a width that is directly followed
// by another placeholder takes at most width characters, so "{0x;02}{1x;02}"
// reads back the two-digit pairs the formatter writes. Options: 'x' reads
// the field as hexadecimal, '+' lets an integer field start with '+'; fill,
// width and precision digits are read past.
//
// A mismatch is no error: the fields captured before it stay readable and
// the placeholders after it are never reached. The Get operations then read
// the fields in index order, one each, and do nothing once the reached
// placeholders are used up, leaving their output unchanged; callers preset
// their outputs with defaults. An integer field without a single digit or
// sign gives 0 and ends the reading (except GetInt64, which moves on).
// Integers wrap within their width; doubles read with '.' or ',' as the
// decimal point whatever the locale.
//
// A scanner belongs to the thread that uses it.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZTextScanner {
 public:
  static constexpr int kMaxFields = 32;

  // Raises the unterminated-placeholder error (zformat::RaiseUnterminated,
  // core/ZFormatSyntax.h) when the pattern ends inside a placeholder.
  ZTextScanner(ZString pattern, const ZString& text);

  ZTextScanner& GetInt64(int64_t& out);
  ZTextScanner& GetInt32(int32_t& out);
  ZTextScanner& GetInt16(int16_t& out);
  ZTextScanner& GetInt8(int8_t& out);
  ZTextScanner& GetDouble(double& out);
  ZTextScanner& GetFloat(float& out);

  // Placeholders the match reached (lowered when an integer read finds no
  // number); reads stop here.
  int32_t FieldCount() const { return reached_; }
  // The field that the next read converts.
  int32_t ReadIndex() const { return readIndex_; }
  // Captured text of field i (empty when not captured or out of range).
  ZString FieldText(int32_t i) const;

 private:
  struct Slot {
    ZString text;
    uint8_t flags = 0;
  };
  enum : uint8_t { kHex = 1, kPlus = 2 };

  void Match(const ZString& pattern);
  // Captures the field of the placeholder whose '{' stands at pattern
  // position p, from text position t on; returns the pattern position after
  // its '}' and moves t to the character that ended the field.
  int32_t Capture(const ZString& pattern, int32_t p, int32_t& t);
  // The shared integer read; `alwaysMoveOn` for the 64-bit one.
  template <typename T>
  ZTextScanner& GetInteger(T& out, bool alwaysMoveOn);
  bool HasNext() const { return readIndex_ < reached_ && readIndex_ < kMaxFields; }

  Slot fields_[kMaxFields];
  ZString input_;
  int32_t reached_ = 0;
  int32_t readIndex_ = 0;
};
