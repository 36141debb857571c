/*
 * Keeps the stored number a log10 value and converts at the edges: texts, typed input, periods and
 * the control see hertz, while the base's range and mapping see logarithms.
 */
#include "params/ZLogHertzValue.h"

#include <cmath>

#include "core/ZValueText.h"
#include "gui/ZValueControlOwner.h"

double ZPowerOfTen(double x) { return std::exp(x * 2.302585092994046); }

ZString ZLogHertzValue::GetText() const { return FormatFrequency(ZPowerOfTen(Value())); }

bool ZLogHertzValue::SetFromTextChecked(const ZString& text) {
  const double f = ParseFrequency(text);
  // Negated so that a NaN is refused too, before log10 sees it.
  if (!(f > 0.0)) return false;
  return SetValue(std::log10(f));
}

ZString ZLogHertzValue::GetNormalizedText(double n) const { return FormatFrequency(ZPowerOfTen(FromNormalized(n))); }

double ZLogHertzValue::ParseNormalized(const ZString& text) const {
  const double f = ParseFrequency(text);
  return f > 0.0 ? ToNormalized(std::log10(f)) : 0.0;
}

bool ZLogHertzValue::SetFromPeriod(double seconds) {
  if (!(seconds - 1e-10 > 0.0)) return false;
  // SetValue's own result is dropped: true means the period was accepted. 0.001 s stores
  // log10(1000) = 3.
  SetValue(std::log10(1.0 / seconds));
  return true;
}

void ZLogHertzValue::CreateControl(ZValueControlOwner& owner) {
  const double a = ZPowerOfTen(min_);
  const double b = ZPowerOfTen(max_);
  if (b > 20.0 && a < 20000.0) owner.AddFrequencyEntryControl(*this, a, b);
}
