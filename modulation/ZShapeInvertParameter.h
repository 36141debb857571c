// The invert switch of a signal generator's shape.
//
//   SetProcessingNormalized  the switch's host notification, then a render
//                            request (audio thread: no lock, no allocation)
//   SetNormalized            the switch's own: a value edit requests no
//                            render; the generator hears of it through the
//                            forwarded change event
//   CommitValue              the generator publishes its edited settings
#pragma once

#include "params/ZGeneratorBinding.h"
#include "params/ZSwitchParameter.h"

class ZShapeInvertParameter : public ZSwitchParameter, public ZGeneratorBinding {
 public:
  void SetProcessingNormalized(double n) override {
    ZSwitchParameter::SetProcessingNormalized(n);
    RequestRender();
  }
  void CommitValue() override { PublishSettings(); }
};
