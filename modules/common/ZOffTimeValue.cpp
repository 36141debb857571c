/*
 * Shows a time held in seconds as milliseconds or as the off text, and turns typed milliseconds
 * into a normalized position.
 */
#include "modules/common/ZOffTimeValue.h"

#include "core/ZValueText.h"

ZOffTimeValue::ZOffTimeValue(double min, double max, double def) : ZNumericValue(min, max, def, "") {}

ZString ZOffTimeValue::TextOf(double seconds) const {
  if (seconds <= 1e-10) return offText_;
  return FormatMilliseconds(seconds);
}

ZString ZOffTimeValue::GetText() const { return TextOf(Value()); }

ZString ZOffTimeValue::GetNormalizedText(double n) const { return TextOf(FromNormalized(n)); }

// A typed 250 becomes 0.25 s before it is normalized.
double ZOffTimeValue::ParseNormalized(const ZString& text) const { return ToNormalized(text.ToDouble() * 0.001); }
