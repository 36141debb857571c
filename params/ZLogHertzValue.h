// The value type that holds log10 of a frequency in hertz: range, default
// and increments are log10 values (20 Hz to 20 kHz is 1.30103 to 4.30103).
// The mapping is linear in log10 units, so it gives the exponential
// frequency mapping.
//
//   GetText, GetNormalizedText   FormatFrequency of 10^value
//   SetFromTextChecked           log10 of the typed frequency, clamped;
//                                a frequency not above 0 changes nothing
//                                and gives false
//   ParseNormalized              the position of log10 f, 0 when f <= 0
//   SetFromPeriod                log10(1 / seconds); refused (false) when
//                                the period is not above 1e-10
//   CreateControl                the frequency entry control for
//                                [10^min, 10^max] when that reaches into
//                                20..20000 Hz
#pragma once

#include "params/ZBoundValue.h"

class ZLogHertzValue : public ZBoundValue {
 public:
  using ZBoundValue::ZBoundValue;

  ZString GetText() const override;
  bool SetFromTextChecked(const ZString& text) override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
  bool SetFromPeriod(double seconds) override;
  void CreateControl(ZValueControlOwner& owner) override;
};

// 10^x, computed as e^(x * ln 10).
double ZPowerOfTen(double x);
