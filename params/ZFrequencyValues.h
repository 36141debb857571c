// The frequency value types, in hertz.
//
//   ZFrequencyValue      plain frequency with the format texts; fine steps
//                        of 1/4000 of the normalized range; constructed with
//                        increment 1/100 and maximum increment 1/10 of the
//                        range, or 1 and 100 when 1/100 of the range is 1 Hz
//                        or more
//   ZHertzValue          texts by FormatFrequency, typed text by
//                        ParseFrequency ("1 kHz" is 1000); a period in
//                        seconds sets 1 / period (refused when not above
//                        1e-10); offers the frequency entry control when the
//                        range reaches into 20..20000 Hz
//   ZQuarticHertzValue   ZHertzValue over the quartic curve
#pragma once

#include "params/ZBoundValue.h"
#include "params/ZCurvedValue.h"

class ZFrequencyValue : public ZBoundValue {
 public:
  explicit ZFrequencyValue(const char* format = "{0.2}") : ZBoundValue(format) {}
  ZFrequencyValue(const ZValueReference& reference, double min, double max, const char* format = "");

  bool StepFine(int32_t steps) override;
};

class ZHertzValue : public ZFrequencyValue {
 public:
  using ZFrequencyValue::ZFrequencyValue;

  ZString GetText() const override;
  bool SetFromTextChecked(const ZString& text) override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
  bool SetFromPeriod(double seconds) override;
  void CreateControl(ZValueControlOwner& owner) override;

 protected:
  // ParseFrequency, with not-a-number read as 0.
  static double ReadHertz(const ZString& text);
};

class ZQuarticHertzValue : public ZQuarticCurve<ZHertzValue> {
 public:
  using ZQuarticCurve<ZHertzValue>::ZQuarticCurve;
};
