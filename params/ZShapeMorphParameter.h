// The shape-morph kinds: a percent-kind parameter over a ZShapeValue
// (0..15 on a 0.01 grid) whose texts are the shape texts.
//
//   ZShapeMorphParameter
//       GetNormalizedText   the shape text of 15 n
//       ParseNormalized     the value part's
//       the rest            as ZPercentParameter, on its own processing
//                           members
//   ZGeneratorShapeMorphParameter (also called ZShapePositionParameter)
//       SetProcessingNormalized   as the base, then the generator is asked
//                                 to render (ZGeneratorBinding)
//       CommitValue               as the base, then the generator publishes
//                                 its edited settings
#pragma once

#include "params/ZBoundValue.h"
#include "params/ZGeneratorBinding.h"
#include "params/ZPercentParameter.h"

class ZShapeMorphParameter : public ZPercentParameter {
 public:
  // The value lives where the reference says (its own storage at 0 unless
  // given), range 0..15.
  explicit ZShapeMorphParameter(const ZValueReference& reference = ZValueReference());

  ZString GetNormalizedText(double n) const override { return part_->GetNormalizedText(n); }
  double ParseNormalized(const ZString& text) const override { return part_->ParseNormalized(text); }
};

class ZGeneratorShapeMorphParameter : public ZShapeMorphParameter, public ZGeneratorBinding {
 public:
  using ZShapeMorphParameter::ZShapeMorphParameter;

  void SetProcessingNormalized(double n) override {
    ZShapeMorphParameter::SetProcessingNormalized(n);
    RequestRender();
  }
  void CommitValue() override {
    ZShapeMorphParameter::CommitValue();
    PublishSettings();
  }
};
