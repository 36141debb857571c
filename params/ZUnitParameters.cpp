/*
 * Turns normalized positions into display text and typed text back into positions, with the value
 * part mapping between position and plain value. The ramped kinds also scale their value in place
 * and give the audio block a linear gain ramp. ApplyFactor moves the value; the next GetBlockRamp
 * finds the processing value away from the mirror, returns one ramp and updates the mirror. Once
 * the two agree, it reports rest and keeps the gain for RestingBlockGain.
 */
#include "params/ZUnitParameters.h"

#include <cmath>

#include "analysis/ZEqBandWidthText.h"
#include "core/ZValueText.h"
#include "params/ZFrequencyValues.h"
#include "params/ZLogHertzValue.h"
#include "params/ZUnitValues.h"
#include "params/ZZeroTextValues.h"

ZAmplitudeParameter::ZAmplitudeParameter() : ZPercentParameter(std::make_unique<ZAmplitudeValue>()) {}

ZString ZAmplitudeParameter::GetNormalizedText(double n) const { return FormatDecibels(part_->FromNormalized(n)); }

double ZAmplitudeParameter::ParseNormalized(const ZString& text) const {
  // Typed -20 gives e^(-2.3026) = 0.1, which the part then maps to a position.
  return part_->ToNormalized(std::exp(text.ToDouble() * kDecibelToLog));
}

bool ZRampedAmplitudeParameter::ApplyFactor(double factor) {
  if (std::isnan(factor)) return false;
  const double x = factor * part_->Value();
  ApplyScaledValue(x);
  NoteOwnerProcessingMove();
  return true;
}

bool ZRampedAmplitudeParameter::GetBlockRamp(int32_t count, double* start, double* step, double scale) {
  const double c = *processing_;
  const double m = mirror_;
  // A difference below 1e-10 counts as rest. From mirror 0.5 to 1.0 over 100 samples at scale 1,
  // start is 0.5 and step 0.005.
  if (std::fabs(c - m) >= 1e-10) {
    *start = m * scale;
    *step = scale * (c - m) / (count > 0 ? count : 1);
    // The next block must start where this ramp ends; with the old mirror the same ramp would
    // repeat.
    mirror_ = c;
    return true;
  }
  // The mirror may still differ from c by under 1e-10; RestingBlockGain compares exactly, so it
  // then declines and this method is asked again.
  KeepRestingGain(processing_, &mirror_, c, c);
  *start = c * scale;
  *step = 0.0;
  return false;
}

ZTimeParameter::ZTimeParameter() : ZPercentParameter(std::make_unique<ZTimeValue>()) {}

ZString ZTimeParameter::GetNormalizedText(double n) const { return FormatMilliseconds(part_->FromNormalized(n)); }

double ZTimeParameter::ParseNormalized(const ZString& text) const {
  return part_->ToNormalized(text.ToDouble() * 0.001);
}

ZAutoTimeParameter::ZAutoTimeParameter() : ZTimeParameter(std::make_unique<ZAutoTimeValue>()) {}

ZString ZAutoTimeParameter::GetNormalizedText(double n) const {
  // The cast relies on the constructor having made the part a ZAutoTimeValue.
  if (n <= 1e-10) return static_cast<const ZAutoTimeValue&>(*part_).ZeroText();
  return FormatMilliseconds(part_->FromNormalized(n));
}

ZPhaseParameter::ZPhaseParameter() : ZPercentParameter(std::make_unique<ZPhaseValue>()) {}

ZString ZPhaseParameter::GetNormalizedText(double n) const { return FormatPhaseDegrees(part_->FromNormalized(n)); }

double ZPhaseParameter::ParseNormalized(const ZString& text) const {
  // The factor is 1/360, so typed 90 gives 0.25 of a cycle.
  return part_->ToNormalized(text.ToDouble() * 0.002777777777777778);
}

ZGainParameter::ZGainParameter() : ZPercentParameter(std::make_unique<ZGainValue>()) {}

ZString ZGainParameter::GetNormalizedText(double n) const {
  const double p = part_->FromNormalized(n);
  return FormatDecibels(p * p);
}

double ZGainParameter::ParseNormalized(const ZString& text) const {
  return part_->ToNormalized(std::sqrt(std::exp(text.ToDouble() * kDecibelToLog)));
}

bool ZRampedGainParameter::ApplyFactor(double factor) {
  // The negated comparison also refuses a NaN, before the square root is taken.
  if (!(factor >= 0.0)) return false;
  // The value is the root of the gain, so a factor of 4 only doubles it: 0.5 becomes 1.0.
  const double x = std::sqrt(factor) * std::fabs(part_->Value());
  ApplyScaledValue(x);
  NoteOwnerProcessingMove();
  return true;
}

bool ZRampedGainParameter::GetBlockRamp(int32_t count, double* start, double* step, double scale) {
  const double c = *processing_;
  const double m = mirror_;
  // The ramp is linear in the gain, not in its root: mirror 0.5 to 1.0 over 100 samples starts at
  // 0.25 and steps by 0.0075.
  if (std::fabs(c - m) >= 1e-10) {
    *start = m * m * scale;
    *step = (c * c - m * m) * scale / (count > 0 ? count : 1);
    mirror_ = c;
    return true;
  }
  const double gain = c * c;
  // The kept value is the root c, because that is what the processing value and mirror hold; the
  // kept gain is its square.
  KeepRestingGain(processing_, &mirror_, c, gain);
  *start = gain * scale;
  *step = 0.0;
  return false;
}

ZPlainValueParameter::ZPlainValueParameter() : ZPercentParameter(std::make_unique<ZPanoramaValue>()) {}

ZString ZPlainValueParameter::GetNormalizedText(double n) const {
  return FormatPanorama(static_cast<float>(part_->FromNormalized(n)));
}

ZHertzParameter::ZHertzParameter() : ZPercentParameter(std::make_unique<ZFrequencyValue>()) {}

ZString ZHertzParameter::GetNormalizedText(double n) const { return FormatFrequency(part_->FromNormalized(n)); }

double ZHertzParameter::ParseNormalized(const ZString& text) const {
  const double f = ParseFrequency(text);
  return part_->ToNormalized(std::isnan(f) ? 0.0 : f);
}

ZLogFrequencyParameter::ZLogFrequencyParameter() : ZPercentParameter(std::make_unique<ZLogHertzValue>()) {}

ZString ZLogFrequencyParameter::GetNormalizedText(double n) const {
  return FormatFrequency(ZPowerOfTen(part_->FromNormalized(n)));
}

double ZLogFrequencyParameter::ParseNormalized(const ZString& text) const {
  const double f = ParseFrequency(text);
  // The comparison is false for a NaN too, so log10 sees positive numbers only; 1000 Hz becomes 3.
  return f > 0.0 ? part_->ToNormalized(std::log10(f)) : 0.0;
}

ZBandWidthParameter::ZBandWidthParameter() : ZPercentParameter(std::make_unique<ZNumericValue>()) {}

ZString ZBandWidthParameter::GetNormalizedText(double n) const { return FormatEqBandWidth(n); }

double ZBandWidthParameter::ParseNormalized(const ZString& text) const {
  // (w - 20) / 19.95 as the band's constants give it; the fourth power of a
  // base outside [-1, 0] would fold numbers above 20 back into the range.
  double b = text.ToDouble() * 0.050125313283208024 - 1.0025062656641606;
  // b is the base with its sign turned, which the even power cancels: typed 10 gives about -0.501
  // and a position near 0.063. A NaN ends at position 0, like numbers above 20.
  if (std::isnan(b) || b > 0.0) b = 0.0;
  if (b < -1.0) b = -1.0;
  const double b2 = b * b;
  return b2 * b2;
}
