// A continuous kind whose module ramps it by itself: the value applied
// last lives in the parameter's mirror, which the framework keeps with the
// value (a jump or a load brings it along, so no ramp follows those).
#pragma once

#include "params/ZContinuousParameter.h"

template <typename Kind>
class ZLastValueParameter : public Kind {
 public:
  using Kind::Kind;

  double& LastApplied() { return this->mirror_; }
  double LastApplied() const { return this->mirror_; }
};
