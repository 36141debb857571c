// Fixed margins on the four sides of the remaining area ("occupyborder"),
// in design units; hands back the area inside them and places no child.
// Keys "x1" left, "y1" top, "x2" right and "y2" bottom (the bottom key is
// this system's choice, in line with the other three).
#pragma once

#include <cstdint>

#include "gui/controls/ZLayout.h"

class ZOccupyBorderLayout : public ZLayout {
 public:
  ZOccupyBorderLayout(ZControl& owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
      : ZLayout(owner), LeftMargin(left), TopMargin(top), RightMargin(right), BottomMargin(bottom) {}

  void ReadDescription(ZDataNode& node) override;
  void AddControl(ZControl& control) override { (void)control; }
  // The right and bottom edges never pass the new left and top.
  ZRect Arrange(ZControl& owner, const ZRect& rect) override;
  void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) override;

  int32_t LeftMargin;
  int32_t TopMargin;
  int32_t RightMargin;
  int32_t BottomMargin;
};
