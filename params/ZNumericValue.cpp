/*
 * Converts a double to text and back according to DisplayKind. The four public methods share
 * KindText and ParseKind, and differ in whether they work on the value or on a normalized
 * position.
 */
#include "params/ZNumericValue.h"

#include <cmath>

#include "core/ZValueText.h"

ZNumericValue::ZNumericValue(double min, double max, double def, const char* format) : ZRealValue<double>(format) {
  min_ = min;
  max_ = max;
  default_ = def;
  storage_ = def;
  // The range must be set by now. Inside a constructor the call does not reach an override in a
  // derived class, which has to prepare its own state.
  OnRangeChanged();
}

ZString ZNumericValue::KindText(double v) const {
  switch (DisplayKind) {
    case kPercent:
      return FormatPercent(v);
    case kPhase:
      return FormatPhaseDegrees(v);
    default:
      return FormatValue(v);
  }
}

bool ZNumericValue::ParseKind(const ZString& text, double& out) const {
  if (DisplayKind == kPlain) return ParseText(text, out);
  // The number the text begins with ("50%", "90°"), in percent or degrees.
  const double v = text.ToDouble();
  if (!std::isfinite(v)) return false;
  // "50%" gives 0.5 and "90°" gives 0.25.
  out = DisplayKind == kPercent ? v * 0.01 : v / 360.0;
  return true;
}

ZString ZNumericValue::GetText() const { return KindText(Value()); }

ZString ZNumericValue::GetNormalizedText(double n) const { return KindText(FromNormalized(n)); }

bool ZNumericValue::SetFromTextChecked(const ZString& text) {
  double v = 0.0;
  if (!ParseKind(text, v)) return false;
  return SetValue(v);
}

double ZNumericValue::ParseNormalized(const ZString& text) const {
  double v = 0.0;
  if (!ParseKind(text, v)) return 0.0;
  return ToNormalized(v);
}
