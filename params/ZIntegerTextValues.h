// Integer value types with texts of their own.
//
//   ZMinTextIntegerValue    shows its minimum text (for example "Off") at
//                           the minimum (value <= min, or n <= 1e-10), else
//                           the integer
//   ZOneBasedIntegerValue   counted from one: shows value + 1 (through the
//                           format when there is one) and reads a typed
//                           number k as k - 1; typed text is an optional '-'
//                           as the very first character, then digits up to
//                           the first other character (no blanks skipped; no
//                           digits reads 0)
//   ConstructSignedIntegerValue
//                           an integer value part on its own storage, range
//                           0..1 at 0, increments 1 and 10, format "{+0}"
#pragma once

#include <memory>

#include "params/ZIntegerValue.h"

class ZMinTextIntegerValue : public ZIntegerValue {
 public:
  ZMinTextIntegerValue() = default;
  explicit ZMinTextIntegerValue(const ZString& minText) : minText_(minText) {}

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;

  const ZString& MinText() const { return minText_; }
  void SetMinText(const ZString& text) { minText_ = text; }

 private:
  ZString minText_;
};

class ZOneBasedIntegerValue : public ZIntegerValue {
 public:
  ZOneBasedIntegerValue() = default;

  bool SetFromTextChecked(const ZString& text) override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

 protected:
  ZString FormatWhole(int64_t v) const override;
};

std::unique_ptr<ZIntegerValue> ConstructSignedIntegerValue();
