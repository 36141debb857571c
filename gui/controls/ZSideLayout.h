// A strip along one side of the remaining area ("left", "right", "top",
// "bottom"), as thick as its thickest shown child; the children one after
// another along the strip; hands back the area beside the strip (and the
// spacing), which nothing clamps. Per child: "space", pixels kept after it.
#pragma once

#include <cstdint>

#include "gui/controls/ZLayout.h"

class ZSideLayout : public ZLayout {
 public:
  enum Direction : int32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

  ZSideLayout(ZControl& owner, int32_t direction) : ZLayout(owner), Direction(direction) {}

  void ReadChildDescription(ZControl& control, ZDataNode& node) override;
  // Both raise "Invalid side-layout direction." for a direction above 3.
  ZRect Arrange(ZControl& owner, const ZRect& rect) override;
  void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) override;
  void MeasureDemanded(ZControl& owner, ZLayoutAccumulators& acc) override;
  int32_t GetResizableDirections() override;

  // Children from the far end (bottom or right) in reverse order; set by
  // code only.
  bool Reverse = false;
  int32_t Direction;

 private:
  bool Sideways() const { return Direction == kLeft || Direction == kRight; }
  void CheckDirection() const;
  ZControl* LonePlasticChild() const;
};
