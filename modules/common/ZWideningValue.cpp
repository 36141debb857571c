/*
 * Builds a percent value whose minimum reads as mono, and the parameter that owns one over -1 to
 * 2.
 */
#include "modules/common/ZWideningValue.h"

#include <memory>

#include "core/ZValueText.h"

namespace {

constexpr double kTiny = 1e-10;
const char* const kMonoText = "Mono";

}  // namespace

ZWideningValue::ZWideningValue(double min, double max) : ZNumericValue("") {
  SetRange(min, max);
  double fine = (max - min) * 2.5e-4;
  // Written as a negation so that a NaN step also becomes 1, like an empty or reversed range.
  if (!(fine > 0.0)) fine = 1.0;
  inc_ = fine;
  maxinc_ = 10.0 * fine;
  // For -1 to 2 this is -1 / -3, a third of the way.
  SetReferencePosition(min / (min - max));
  SetDefault(0.0);
  StoreRaw(0.0);
  Clamp();
}

ZString ZWideningValue::GetText() const {
  if (Value() <= Min() + kTiny) return ZString(kMonoText);
  return FormatPercent(Value());
}

ZString ZWideningValue::GetNormalizedText(double n) const {
  if (n <= kTiny) return ZString(kMonoText);
  return FormatPercent(FromNormalized(n));
}

double ZWideningValue::ParseNormalized(const ZString& text) const { return ToNormalized(text.ToDouble() * 0.01); }

ZWideningParameter::ZWideningParameter() : ZPercentParameter(std::make_unique<ZWideningValue>(-1.0, 2.0)) {}
