// Value types whose lowest position shows a word instead of a number (an
// "Auto" time, a tempo that is off), and the tempo value types.
//
//   ZZeroTextHolder              the zero text a value part carries
//   ZAutoTimeValue               seconds over the quartic time curve, range
//                                [0, 1], zero text "Auto"
//   ZTempoValue                  beats per minute, format "{0} bpm"; a period
//                                of s seconds sets 60 / max(s, 1)
//   ZZeroTextTempoValue          ZTempoValue with a zero text (set by the
//                                parameter's definer)
//   ZQuarticZeroTextTempoValue   ZZeroTextTempoValue over the quartic curve
//
// The zero text shows when value <= minimum + 1e-10, and for normalized
// positions n <= 1e-10.
#pragma once

#include "params/ZUnitValues.h"

class ZZeroTextHolder {
 public:
  const ZString& ZeroText() const { return zeroText_; }
  void SetZeroText(const ZString& text) { zeroText_ = text; }

 protected:
  ZZeroTextHolder() = default;
  explicit ZZeroTextHolder(const char* text) : zeroText_(text) {}
  ~ZZeroTextHolder() = default;

  ZString zeroText_;
};

class ZAutoTimeValue : public ZQuarticTimeValue, public ZZeroTextHolder {
 public:
  // Own storage at 0, range [0, 1].
  ZAutoTimeValue();
  explicit ZAutoTimeValue(const ZValueReference& reference);

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;
};

class ZTempoValue : public ZBoundValue {
 public:
  ZTempoValue() : ZBoundValue("{0} bpm") {}
  ZTempoValue(const ZValueReference& reference, double min, double max) : ZBoundValue(reference, min, max, "{0} bpm") {}

  bool SetFromPeriod(double seconds) override;
};

class ZZeroTextTempoValue : public ZTempoValue, public ZZeroTextHolder {
 public:
  using ZTempoValue::ZTempoValue;

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;
};

class ZQuarticZeroTextTempoValue : public ZQuarticCurve<ZZeroTextTempoValue> {
 public:
  using ZQuarticCurve<ZZeroTextTempoValue>::ZQuarticCurve;
};
