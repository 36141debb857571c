/*
 * Supplies each unit kind's two conversions, value to text and typed number to value, which
 * ZUnitValue calls from its text methods. ReadTyped checks no range and can pass on a NaN, which
 * ZUnitValue turns into 0.
 */
#include "params/ZUnitValues.h"

#include <cmath>

#include "core/ZValueText.h"
#include "gui/ZValueControlOwner.h"

ZString ZPercentValue::FormatUnit(double v) const { return FormatPercent(v); }
double ZPercentValue::ReadTyped(const ZString& text) const { return text.ToDouble() * 0.01; }

ZString ZAmplitudeValue::FormatUnit(double v) const { return FormatDecibels(v); }
double ZAmplitudeValue::ReadTyped(const ZString& text) const { return std::exp(text.ToDouble() * kDecibelToLog); }

ZString ZPhaseValue::FormatUnit(double v) const { return FormatPhaseDegrees(v); }
double ZPhaseValue::ReadTyped(const ZString& text) const { return text.ToDouble() * 0.002777777777777778; }

ZString ZTimeValue::FormatUnit(double v) const { return FormatMilliseconds(v); }
double ZTimeValue::ReadTyped(const ZString& text) const { return text.ToDouble() * 0.001; }

bool ZTimeValue::SetFromPeriod(double seconds) {
  // The result says whether the period was accepted, not whether the value moved, so SetValue's
  // own answer is dropped.
  if (std::isnan(seconds)) return false;
  SetValue(seconds);
  return true;
}

void ZTimeValue::CreateControl(ZValueControlOwner& owner) { owner.AddNoteToFrequencyControl(*this); }

// The square undoes the stored root: value 0.5 shows the decibels of 0.25, about -12 dB.
ZString ZGainValue::FormatUnit(double v) const { return FormatDecibels(v * v); }
double ZGainValue::ReadTyped(const ZString& text) const { return std::sqrt(std::exp(text.ToDouble() * kDecibelToLog)); }

ZString ZPanoramaValue::FormatUnit(double v) const { return FormatPanorama(static_cast<float>(v)); }
double ZPanoramaValue::ReadTyped(const ZString& text) const { return text.ToDouble() * 0.01; }
