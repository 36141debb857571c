/*
 * On the wide scale, formatting, parsing and Widened share one mapping, so a change to either
 * constant must suit all three. Without a switch set, texts use the narrow scale.
 */
#include "modules/bass_enhancer/ZRangeFrequencyParameter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZValueText.h"
#include "params/ZSwitchParameter.h"

namespace {

constexpr double kLn1000 = 6.907755278982137;
constexpr double kLn20 = 2.995732273553991;

}  // namespace

ZRangeFrequencyParameter::ZRangeFrequencyParameter(double min, double max, double def)
    : ZExponentialFrequencyParameter(std::make_unique<ZLogValue>(min, max, def)) {}

bool ZRangeFrequencyParameter::Wide() const { return wide_ != nullptr && wide_->IsOn(); }

ZString ZRangeFrequencyParameter::GetNormalizedText(double n) const {
  if (Wide()) return FormatFrequency(std::exp(n * kLn1000 + kLn20));
  return FormatFrequency(part_->FromNormalized(n));
}

double ZRangeFrequencyParameter::ParseNormalized(const ZString& text) const {
  if (!Wide()) return ZExponentialFrequencyParameter::ParseNormalized(text);
  const double f = ParseFrequency(text);
  // The negated test also catches NaN, and zero or less gives the lowest position before the
  // logarithm is taken.
  if (!(f > 0.0)) return 0.0;
  return std::clamp((std::log(f) - kLn20) / kLn1000, 0.0, 1.0);
}

double ZRangeFrequencyParameter::Widened(double hertz) {
  static const double kLn200 = std::log(200.0);
  // The subtracted number is kLn1000 * kLn20, so 100 Hz gives 20 * 5^3 = 2500 Hz.
  return std::exp((std::log(hertz) * kLn1000 - 20.69378542705974) / (kLn200 - kLn20) + kLn20);
}
