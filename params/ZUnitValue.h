// A double value part whose texts are a unit helper's (percent, decibels,
// milliseconds, hertz ...) and whose typed text is a number in that unit.
//
//   FormatUnit(v)        the text of a value (a unit helper)
//   ReadTyped(text)      the value of a typed text (the number read by
//                        ZString::ToDouble, scaled into the value's unit);
//                        a text without a number reads as 0, and so does
//                        one that reads as not-a-number ("nan")
//   GetText              FormatUnit(value)
//   SetFromTextChecked   value = ReadTyped(text), marked changed, clamped;
//                        whether it moved
//   GetNormalizedText    FormatUnit(FromNormalized(n))
//   ParseNormalized      ToNormalized(ReadTyped(text))
//
// Texts allocate: user-interface side only.
#pragma once

#include "params/ZBoundValue.h"

class ZUnitValue : public ZBoundValue {
 public:
  using ZBoundValue::ZBoundValue;

  ZString GetText() const override { return FormatUnit(Value()); }
  bool SetFromTextChecked(const ZString& text) override;
  ZString GetNormalizedText(double n) const override { return FormatUnit(FromNormalized(n)); }
  double ParseNormalized(const ZString& text) const override;

  virtual ZString FormatUnit(double v) const = 0;
  virtual double ReadTyped(const ZString& text) const = 0;

 protected:
  // ReadTyped with not-a-number read as 0.
  double ReadTypedOrZero(const ZString& text) const;
};
