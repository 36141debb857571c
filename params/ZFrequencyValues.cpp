/*
 * Derives step sizes from a frequency range and converts text and periods to hertz. Typed text
 * passes through ReadHertz on both entry routes, so unreadable input counts as 0 in each.
 */
#include "params/ZFrequencyValues.h"

#include <cmath>

#include "core/ZValueText.h"
#include "gui/ZValueControlOwner.h"

ZFrequencyValue::ZFrequencyValue(const ZValueReference& reference, double min, double max, const char* format)
    : ZBoundValue(reference, min, max, format) {
  // A range of 0..50 steps by 0.5, at most 5; 20..20000 has a hundredth of 199.8 and takes 1 and
  // 100.
  const double hundredth = 0.01 * (max_ - min_);
  if (!(hundredth > 0.0)) {
    DeriveIncrements();  // an empty range still steps by 1
  } else if (hundredth < 1.0) {
    inc_ = hundredth;
    maxinc_ = 0.1 * (max_ - min_);
  } else {
    inc_ = 1.0;
    maxinc_ = 100.0;
  }
}

bool ZFrequencyValue::StepFine(int32_t steps) { return SetNormalized(Clamp01(GetNormalized() + steps * 0.00025)); }

double ZHertzValue::ReadHertz(const ZString& text) {
  const double f = ParseFrequency(text);
  return std::isnan(f) ? 0.0 : f;
}

ZString ZHertzValue::GetText() const { return FormatFrequency(Value()); }

bool ZHertzValue::SetFromTextChecked(const ZString& text) { return SetValue(ReadHertz(text)); }

ZString ZHertzValue::GetNormalizedText(double n) const { return FormatFrequency(FromNormalized(n)); }

double ZHertzValue::ParseNormalized(const ZString& text) const { return ToNormalized(ReadHertz(text)); }

bool ZHertzValue::SetFromPeriod(double seconds) {
  // The negated test refuses NaN as well. A period of 0.002 s asks for 500 Hz.
  if (!(seconds - 1e-10 > 0.0)) return false;
  SetValue(1.0 / seconds);
  return true;
}

void ZHertzValue::CreateControl(ZValueControlOwner& owner) {
  if (max_ > 20.0 && min_ < 20000.0) owner.AddFrequencyEntryControl(*this, min_, max_);
}
