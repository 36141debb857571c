// The value type of a shape-morph position: 0..15, the integer part a
// built-in shape and the fraction the blend with the next one, snapped to a
// grid of 0.01 (quantum 0.01, factor 100) unless its definition gives
// another step.
//
//   LoadDefinition      the numeric keys, then "step": a step from 1e-9 to
//                       15 becomes the grid and the fine increment (ten
//                       steps the coarse one); any other is left out
//   Clamp               value = floor(value * f + 0.5) / f with f = 1 /
//                       step (100 by default), marked
//                       changed; then limited to max, then to min, each
//                       correction marked; not-a-number becomes the minimum
//   GetText             the shape text of the value ("Sine",
//                       "75% Sine, 25% Harmonics")
//   GetNormalizedText   the shape text of 15 n
//   increments          0.01 and 0.1
//
// Texts allocate: user-interface side only.
#pragma once

#include <cmath>

#include "params/ZBoundValue.h"

class ZShapeValue : public ZBoundValue {
 public:
  static constexpr double kMaxPosition = 15.0;
  static constexpr double kQuantum = 0.01;
  static constexpr double kFactor = 100.0;

  explicit ZShapeValue(const ZValueReference& reference);

  void LoadDefinition(const ZDataNode& node) override;
  void Clamp() override;
  double Clamped(double v) const override;
  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;

  double Step() const { return 1.0 / factor_; }

 private:
  // Dividing by the factor gives the double nearest to the decimal grid
  // point (3.14, not 3.1400000000000001); not-a-number is the minimum.
  double OnGrid(double v) const { return std::isnan(v) ? min_ : std::floor(v * factor_ + 0.5) / factor_; }

  double factor_ = kFactor;
};
