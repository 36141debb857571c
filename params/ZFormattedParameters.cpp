#include "params/ZFormattedParameters.h"

#include <cmath>

#include "params/ZBoundValue.h"
#include "params/ZSignedValue.h"
#include "params/ZUnitValues.h"
#include "params/ZZeroTextValues.h"

ZDecibelParameter::ZDecibelParameter() : ZFormattedParameter(ConstructDecibelValue(ZValueReference(0.0), 0.0, 1.0)) {}

bool ZDecibelParameter::ApplyFactor(double factor) {
  if (!(factor > 0.0)) return false;
  const double x = part_->Value() + kLogToDecibel * std::log(factor);
  ApplyScaledValue(x);
  NoteOwnerProcessingMove();
  return true;
}

// The resting value of a block comes from the cache (the exponential of the
// same argument gives the same bits); a ramp's start is usually the value
// the previous block rested at, so a moving block costs one exponential.
double ZDecibelParameter::AmplitudeOf(double dB) {
  if (!(dB == cachedDecibels_)) {
    cachedAmplitude_ = std::exp(dB * kDecibelToLog);
    cachedDecibels_ = dB;
  }
  return cachedAmplitude_;
}

bool ZDecibelParameter::GetBlockRamp(int32_t count, double* start, double* step, double scale) {
  const double c = *processing_;
  const double m = mirror_;
  if (std::fabs(c - m) >= 1e-10) {
    *start = AmplitudeOf(m) * scale;
    *step = (AmplitudeOf(c) * scale - *start) / (count > 0 ? count : 1);
    mirror_ = c;
    return true;
  }
  const double gain = AmplitudeOf(c);
  KeepRestingGain(processing_, &mirror_, c, gain);
  *start = gain * scale;
  *step = 0.0;
  return false;
}

ZSignedParameter::ZSignedParameter() : ZFormattedParameter(std::make_unique<ZSignedValue>()) {}

ZString ZSignedParameter::GetNormalizedText(double n) const {
  if (std::fabs(part_->FromNormalized(n)) < 1e-10) return ZString("0");
  return part_->GetNormalizedText(n);
}

ZZeroTextParameter::ZZeroTextParameter() : ZZeroTextParameter(std::make_unique<ZZeroTextTempoValue>()) {}

ZZeroTextParameter::ZZeroTextParameter(std::unique_ptr<ZNumericValue> value)
    : ZFormattedParameter(std::move(value)), zero_(dynamic_cast<const ZZeroTextHolder*>(part_.get())) {}

ZString ZZeroTextParameter::GetNormalizedText(double n) const {
  if (n <= 1e-10 && zero_ != nullptr) return zero_->ZeroText();
  // The pattern text of the plain numeric value, not the value type's own.
  return part_->ZRealValue<double>::GetNormalizedText(n);
}
