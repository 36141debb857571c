// A percent parameter of a shape block whose value drives a signal
// generator (the generator-bound percent kind, also called
// ZGeneratorPercentParameter): range 0..1, percent texts.
//
//   SetProcessingNormalized   as ZPercentParameter, then the generator is
//                             asked to render (ZGeneratorBinding)
//   CommitValue               as ZPercentParameter, then the generator
//                             publishes its edited settings
#pragma once

#include "params/ZBoundValue.h"
#include "params/ZGeneratorBinding.h"
#include "params/ZPercentParameter.h"

class ZShapeValueParameter : public ZPercentParameter, public ZGeneratorBinding {
 public:
  // A ZPercentValue over 0..1 where the reference says (its own storage at
  // 0 unless given).
  explicit ZShapeValueParameter(const ZValueReference& reference = ZValueReference());

  void SetProcessingNormalized(double n) override {
    ZPercentParameter::SetProcessingNormalized(n);
    RequestRender();
  }
  void CommitValue() override {
    ZPercentParameter::CommitValue();
    PublishSettings();
  }
};
