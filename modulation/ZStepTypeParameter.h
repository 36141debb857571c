// The curve type of one step of a signal generator's step sequence: a list
// whose every edit asks for a new rendering.
//
//   SetNormalized  the list's own rule (the nearest item of count * n -
//                  0.5), then a render request whether the item moved or
//                  not; returns whether it moved
//   CommitValue    the generator publishes its edited settings
#pragma once

#include "params/ZGeneratorBinding.h"
#include "params/ZListParameter.h"

class ZStepTypeParameter : public ZListParameter, public ZGeneratorBinding {
 public:
  bool SetNormalized(double n) override {
    const bool moved = ZListParameter::SetNormalized(n);
    RequestRender();
    return moved;
  }
  void CommitValue() override { PublishSettings(); }
};
