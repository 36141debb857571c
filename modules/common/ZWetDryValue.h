// The wet/dry value: one number over [min, max] (0..2 as the mixers use it)
// whose text names both levels, "{0}% wet, {1}% dry". Up to 1 the wet level
// rises with the dry one full; from 1 to 2 the dry level falls with the
// wet one full:
//
//   wet = rint(min(v, 1) x 100), dry = rint(min(2 - v, 1) x 100)
//
// so 0 reads "0% wet, 100% dry", 1 "100% wet, 100% dry" and 1.5 "100% wet,
// 50% dry". Typed text is read as the percent kind reads it (the leading
// number x 0.01: "50% wet, 100% dry" gives 0.5).
//
//   ZWetDryValue(reference, min, max)  ID "value"; the referenced value
//                  limited to the range (marked changed when it moved);
//                  the default is the value before the limit; steps of
//                  1/4000 of the range (1 when the range is empty)
#pragma once

#include "params/ZUnitValues.h"

class ZWetDryValue : public ZPercentValue {
 public:
  ZWetDryValue(const ZValueReference& reference, double min, double max);

  ZString GetText() const override { return FormatUnit(Value()); }
  ZString GetNormalizedText(double n) const override { return FormatUnit(FromNormalized(n)); }
  ZString FormatUnit(double v) const override;
};
