// One level or phase of a signal generator's 256-entry harmonic table: a
// single-precision value shown and typed as a percentage.
//
//   SetProcessingNormalized  the float kind's, then a render request (audio
//                            thread: no lock, no allocation)
//   CommitValue              the float kind's, then the generator publishes
//                            its edited settings
//   texts                    FormatPercent ("50.0%", two decimals below
//                            1%); typed numbers are percent
#pragma once

#include "core/ZValueText.h"
#include "params/ZFloatParameter.h"
#include "params/ZGeneratorBinding.h"

class ZHarmonicTableParameter : public ZFloatParameter, public ZGeneratorBinding {
 public:
  void SetProcessingNormalized(double n) override {
    ZFloatParameter::SetProcessingNormalized(n);
    RequestRender();
  }
  void CommitValue() override {
    ZFloatParameter::CommitValue();
    PublishSettings();
  }
  ZString GetValueText() const override { return FormatPercent(Part().Value()); }
  ZString GetNormalizedText(double n) const override { return FormatPercent(Part().FromNormalized(n)); }
  double ParseNormalized(const ZString& text) const override { return Part().ToNormalized(text.ToDouble() * 0.01); }
};
