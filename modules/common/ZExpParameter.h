// The continuous parameter whose processing value is exponential over its
// range, over a ZLogValue (a = ln min, b = ln max):
//
//   SetProcessingNormalized(n)  processing = e^(a + (b - a) n), then the host
//                               is told (ZExponentialFrequencyParameter)
//   GetNormalized               (ln value - a) / (b - a)
//   texts                       the value part's hertz texts
//   ToStoredForm, FromStoredForm
//                               documents keep log10 of the value (200 Hz is
//                               stored as 2.30102999566)
#pragma once

#include <memory>

#include "params/ZFrequencyOffParameters.h"

class ZExpParameter : public ZExponentialFrequencyParameter {
 public:
  // Over min..max (both above 0) at def.
  ZExpParameter(double min, double max, double def);

  ZString GetNormalizedText(double n) const override { return part_->GetNormalizedText(n); }
  double ToStoredForm(double v) const override { return ZLogStoredForm(v); }
  double FromStoredForm(double s) const override { return ZLogFromStoredForm(s, part_->Min(), part_->Max()); }
};
