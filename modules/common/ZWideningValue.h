// The widening value and its parameter, used by the modules that widen the
// stereo image: a percent value over [min, max] whose minimum reads "Mono".
//
//   ZWideningValue(min, max)  own storage at 0 (clamped); fine step
//                             (max - min) x 2.5e-4 (1 when not above 0),
//                             coarse 10 fine steps; reference position
//                             min / (min - max), where the value 0 lies
//   GetText                   "Mono" at or below min + 1e-10, else
//                             FormatPercent of the value
//   GetNormalizedText(n)      "Mono" at n <= 1e-10, else FormatPercent
//   ParseNormalized           the percent kind's: leading number x 0.01
//   ZWideningParameter        the continuous parameter over it; its own
//                             text of a position is the value's
#pragma once

#include "params/ZNumericValue.h"
#include "params/ZPercentParameter.h"

class ZWideningValue : public ZNumericValue {
 public:
  ZWideningValue(double min, double max);

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
};

class ZWideningParameter : public ZPercentParameter {
 public:
  // Over -1..2 at 0.
  ZWideningParameter();

  ZString GetNormalizedText(double n) const override { return part_->GetNormalizedText(n); }
};
