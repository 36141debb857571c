// The depth of a parameter's modulation: a continuous parameter over -1..1
// (typed and shown in percent) whose texts tell where the modulation takes
// the parameter: "25.00% , max " followed by the modulated parameter's own
// text at its current position plus the depth (wrapped into [0, 1) when the
// modulation is circular, then clamped to [0, 1]).
//
//   ZModulationDepthValue::GetNormalizedText(x)
//        the text of the normalized depth x (depth = 2x - 1)
//   ZModulationDepthParameter
//        the parameter; its normalized texts are the value part's, and its
//        value text is the normalized text of its value
//
// The modulated parameter and the circular flag belong to the modulation
// object, which outlives this parameter. Texts allocate: user-interface
// side only.
#pragma once

#include "params/ZContinuousParameter.h"
#include "params/ZUnitValues.h"

class ZParameterBase;

class ZModulationDepthValue : public ZPercentValue {
 public:
  ZModulationDepthValue(const ZParameterBase* modulated, const bool* circular);

  ZString GetNormalizedText(double x) const override;

 private:
  const ZParameterBase* modulated_;
  const bool* circular_;
};

class ZModulationDepthParameter : public ZContinuousParameter<double> {
 public:
  ZModulationDepthParameter(const ZParameterBase* modulated, const bool* circular);

  ZString GetNormalizedText(double x) const override { return part_->GetNormalizedText(x); }
  // The current value reads as its normalized text, with the target's.
  ZString GetValueText() const override { return GetNormalizedText(GetNormalized()); }
};
