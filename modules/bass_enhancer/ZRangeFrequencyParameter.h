// The bass enhancer's crossover frequency: a logarithmic frequency kept in
// 20..200 Hz (stored in documents as log10 of the frequency) whose texts
// follow the "Range to 20kHz" switch. With the switch on, position x reads
// as 20 * 1000^x (20 Hz .. 20 kHz) and typed frequencies are read on that
// scale; the stored value and the processing value stay in the narrow
// range, and only the owner's effective frequency follows the switch
// (20 * (f / 20)^3).
//
// Texts and parsing: user-interface thread. Processing value: one
// exponential per change (the exponential-frequency kind).
#pragma once

#include "params/ZFrequencyOffParameters.h"

class ZSwitchParameter;

class ZRangeFrequencyParameter : public ZExponentialFrequencyParameter {
 public:
  ZRangeFrequencyParameter(double min, double max, double def);

  // The switch whose state selects the text scale (owned by the module).
  void SetWideSwitch(const ZSwitchParameter* wide) { wide_ = wide; }
  bool Wide() const;

  ZString GetValueText() const override { return GetNormalizedText(GetNormalized()); }
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
  double ToStoredForm(double v) const override { return ZLogStoredForm(v); }
  double FromStoredForm(double s) const override { return ZLogFromStoredForm(s, part_->Min(), part_->Max()); }

  // 20 * (f / 20)^3: 20..200 Hz onto 20 Hz..20 kHz.
  static double Widened(double hertz);

 private:
  const ZSwitchParameter* wide_ = nullptr;
};
