// The standard continuous kind over a double value part: shows its value as
// a percentage. Kinds over other value types pass their own value part.
#pragma once

#include <memory>

#include "params/ZContinuousParameter.h"
#include "params/ZNumericValue.h"

class ZPercentParameter : public ZContinuousParameter<double> {
 public:
  ZPercentParameter() : ZContinuousParameter<double>(std::make_unique<ZNumericValue>()) {}
  explicit ZPercentParameter(std::unique_ptr<ZNumericValue> valuePart)
      : ZContinuousParameter<double>(std::move(valuePart)) {}

  ZNumericValue& Value() { return static_cast<ZNumericValue&>(*part_); }
  const ZNumericValue& Value() const { return static_cast<const ZNumericValue&>(*part_); }
};
