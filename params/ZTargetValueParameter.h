// The continuous kind whose value is a position in another parameter's
// range, shown and typed in the target's units. The link parameter that
// knows its target derives from it and answers GetTargetParameter and
// GetTargetLock; here both are null, so the value behaves as a percentage.
#pragma once

#include "params/ZPercentParameter.h"
#include "params/ZTargetValue.h"

class ZLock;

class ZTargetValueParameter : public ZPercentParameter {
 public:
  ZTargetValueParameter();

  ZString GetNormalizedText(double n) const override { return Value().GetNormalizedText(n); }
  double ParseNormalized(const ZString& text) const override { return Value().ParseNormalized(text); }

  // The parameter whose units the texts use, and the lock that guards it.
  virtual ZParameterBase* GetTargetParameter() const { return nullptr; }
  virtual ZLock* GetTargetLock() const { return nullptr; }

  ZTargetValue& TargetValue() { return static_cast<ZTargetValue&>(*part_); }
  const ZTargetValue& TargetValue() const { return static_cast<const ZTargetValue&>(*part_); }
};
