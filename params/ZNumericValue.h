// The linear continuous value part over a double: the value part of the
// standard continuous kind and the base of the curved, logarithmic and unit
// value types. Display format "{0.2}" unless given another.
//
// Kinds of display: plain (the format), percent (FormatPercent; typed text
// is taken in percent, x 0.01) and phase (FormatPhaseDegrees of a value in
// cycles; typed text in degrees, / 360).
#pragma once

#include "params/ZRealValue.h"

class ZNumericValue : public ZRealValue<double> {
 public:
  enum Kind : uint8_t { kPlain, kPercent, kPhase };

  explicit ZNumericValue(const char* format = "{0.2}") : ZRealValue<double>(format) {}
  ZNumericValue(double* external, const char* format = "{0.2}") : ZRealValue<double>(external, format) {}
  // Over a range: value and default set to def, clamped, increments derived.
  ZNumericValue(double min, double max, double def, const char* format = "{0.2}");

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;
  bool SetFromTextChecked(const ZString& text) override;
  double ParseNormalized(const ZString& text) const override;

  Kind DisplayKind = kPlain;

 private:
  ZString KindText(double v) const;
  bool ParseKind(const ZString& text, double& out) const;
};
