/*
 * Guards typed text for the unit kinds, so that a NaN reading becomes 0 before SetValue or
 * ToNormalized gets it.
 */
#include "params/ZUnitValue.h"

#include <cmath>

double ZUnitValue::ReadTypedOrZero(const ZString& text) const {
  const double v = ReadTyped(text);
  return std::isnan(v) ? 0.0 : v;
}

bool ZUnitValue::SetFromTextChecked(const ZString& text) { return SetValue(ReadTypedOrZero(text)); }

double ZUnitValue::ParseNormalized(const ZString& text) const { return ToNormalized(ReadTypedOrZero(text)); }
