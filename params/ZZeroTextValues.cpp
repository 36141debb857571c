/*
 * Shows a word instead of a number while a time or tempo is at its lowest position. Value texts
 * compare with min_, position texts with 0, and anything higher gets the ordinary formatting.
 */
#include "params/ZZeroTextValues.h"

#include <cmath>

#include "core/ZValueText.h"

ZAutoTimeValue::ZAutoTimeValue() : ZQuarticTimeValue(""), ZZeroTextHolder("Auto") {}

ZAutoTimeValue::ZAutoTimeValue(const ZValueReference& reference)
    : ZQuarticTimeValue(reference, 0.0, 1.0), ZZeroTextHolder("Auto") {}

ZString ZAutoTimeValue::GetText() const {
  if (Value() <= min_ + 1e-10) return zeroText_;
  return FormatMilliseconds(Value());
}

ZString ZAutoTimeValue::GetNormalizedText(double n) const {
  if (n <= 1e-10) return zeroText_;
  return FormatMilliseconds(FromNormalized(n));
}

// True means that periods are supported, not that the value moved. 2 s asks for 30, 0.5 s for 60.
bool ZTempoValue::SetFromPeriod(double seconds) {
  // A period below one second counts as one second.
  SetValue(60.0 / std::fmax(seconds, 1.0));
  return true;
}

ZString ZZeroTextTempoValue::GetText() const {
  if (Value() <= min_ + 1e-10) return zeroText_;
  return ZTempoValue::GetText();
}

ZString ZZeroTextTempoValue::GetNormalizedText(double n) const {
  if (n <= 1e-10) return zeroText_;
  return ZTempoValue::GetNormalizedText(n);
}
