// The continuous kind whose value, processing value, range, steps and
// default are 32-bit floats (step tables of the oscillator shapes).
#pragma once

#include <memory>

#include "params/ZContinuousParameter.h"
#include "params/ZFloatValue.h"

class ZFloatParameter : public ZContinuousParameter<float> {
 public:
  ZFloatParameter() : ZContinuousParameter<float>(std::make_unique<ZFloatValue>()) {}
  explicit ZFloatParameter(std::unique_ptr<ZFloatValue> valuePart) : ZContinuousParameter<float>(std::move(valuePart)) {}

  ZFloatValue& Value() { return static_cast<ZFloatValue&>(*part_); }
  const ZFloatValue& Value() const { return static_cast<const ZFloatValue&>(*part_); }
};
