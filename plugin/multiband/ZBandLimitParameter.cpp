/*
 * Converts a split position between its normalized 0 to 1 form and text, with type_ choosing the
 * unit. Each case of ParseNormalized undoes the same case of GetNormalizedText, so a change to one
 * needs the matching change in the other.
 */
#include "plugin/multiband/ZBandLimitParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZValueText.h"

ZBandLimitParameter::ZBandLimitParameter() {
  Value().SetRange(kMinimum, kMaximum);
  Value().SetDefault(kDefault);
  Value().StoreRaw(kDefault);
  SyncMirror();
}

void ZBandLimitParameter::SetValueType(ZBandLimitValueType type) {
  if (type == type_) return;
  ZLockRefGuard guard(lock_);
  type_ = type;
}

ZString ZBandLimitParameter::GetNormalizedText(double n) const {
  ZLockRefGuard guard(lock_);
  switch (type_) {
    case ZBandLimitValueType::kLevel:
      return FormatDecibels(std::max(n * n, 0.0001));
    case ZBandLimitValueType::kPosition:
      return FormatPercent(n);
    case ZBandLimitValueType::kPanorama:
      return FormatPanorama(2.0 * n - 1.0);
    case ZBandLimitValueType::kFrequency:
      break;
  }
  return FormatFrequency(std::pow(10.0, kMinimum + (kMaximum - kMinimum) * n));
}

double ZBandLimitParameter::ParseNormalized(const ZString& text) const {
  ZLockRefGuard guard(lock_);
  double n = 0.0;
  switch (type_) {
    case ZBandLimitValueType::kLevel:
      // Undoes the square taken for display: -20 dB gives the factor 0.1 and n = 0.316, whose
      // square is 0.1 again.
      n = std::sqrt(std::pow(10.0, text.ToDouble() / 20.0));
      break;
    case ZBandLimitValueType::kPosition:
      n = text.ToDouble() * 0.01;
      break;
    case ZBandLimitValueType::kPanorama:
      n = (text.ToDouble() * 0.01 + 1.0) * 0.5;
      break;
    case ZBandLimitValueType::kFrequency: {
      const double f = ParseFrequency(text);
      // 440 Hz gives (2.643 - 1.301) / 3 = 0.447; the test keeps log10 away from zero and negative
      // input.
      n = f > 0.0 ? (std::log10(f) - kMinimum) / (kMaximum - kMinimum) : 0.0;
      break;
    }
  }
  return std::clamp(n, 0.0, 1.0);
}
