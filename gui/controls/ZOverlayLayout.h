// Pages on top of each other ("overlay"): the first shown child gets the
// whole remaining area and nothing remains; the others are not placed.
// ShowOnly switches the page.
#pragma once

#include <cstdint>

#include "gui/controls/ZLayout.h"

class ZOverlayLayout : public ZLayout {
 public:
  explicit ZOverlayLayout(ZControl& owner) : ZLayout(owner) {}

  ZRect Arrange(ZControl& owner, const ZRect& rect) override;
  void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) override;
  int32_t GetResizableDirections() override;

  // Hidden pages count in the measure too (as the "overlay" element sets
  // it), so switching pages never changes the owner's minimal size.
  uint8_t MeasureHiddenChildren = 1;
};
