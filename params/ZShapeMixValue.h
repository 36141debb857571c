// The value kind "signalgeneratorshape" of the GUI description: a blend
// position of the signal generator's shapes, 0 to 15 (the integer part a
// built-in shape, the fraction the blend with the next), starting and
// defaulting to 5, kept on multiples of its step (0.01, "step" changes it).
//
//   GetText, GetNormalizedText   the shape-mix text ("Sine", "75% Sine, 25%
//                                Harmonics")
//   typed text                   a number, rounded to the step
//   increments                   its own, from the range as every ranged
//                                value's (15 x 0.00025 = 0.00375, ten of
//                                them at most), but never below the step:
//                                a smaller move would round back onto the
//                                same grid point, and the wheel and arrow
//                                keys would never move the value (with
//                                the preset step 0.01 and 0.1)
//
// Unlike ZShapeValue (the generator editor's value over a generator's
// field), it holds its number itself. Texts allocate: user-interface side.
#pragma once

#include "params/ZStepValue.h"

class ZShapeMixValue : public ZStepValue {
 public:
  static constexpr double kMaxPosition = 15.0;
  static constexpr double kInitial = 5.0;

  ZShapeMixValue();

  void LoadDefinition(const ZDataNode& node) override;
  void OnRangeChanged() override;
  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;

 private:
  void KeepIncrementsOnTheGrid();
};
