// A harmonic synthesis setting of a signal generator (Harmonicity, Slope,
// Fullness ...): a shape value whose edits change the spectrum.
//
//   SetProcessingNormalized  the shape value's, and the generator's
//                            harmonics rebuild flag set before the render
//                            request. Audio thread: a store and the render
//                            request, no lock, no allocation
//   SetNormalized            the shape value's, then the harmonic table is
//                            rebuilt from the edited settings at once
//                            (user-interface thread; the generator's lock)
#pragma once

#include "params/ZShapeValueParameter.h"

class ZHarmonicSynthesisParameter : public ZShapeValueParameter {
 public:
  using ZShapeValueParameter::ZShapeValueParameter;

  void SetProcessingNormalized(double n) override {
    ZPercentParameter::SetProcessingNormalized(n);
    if (Generator() != nullptr) Generator()->HarmonicsChanged = true;
    RequestRender();
  }
  bool SetNormalized(double n) override {
    const bool moved = ZShapeValueParameter::SetNormalized(n);
    if (Generator() != nullptr) Generator()->RenderHarmonics(Generator()->EditedHarmonics);
    return moved;
  }
};
