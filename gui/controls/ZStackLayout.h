// The children one after another along one axis ("horizontal": side by
// side, "vertical": one below the other) in the whole remaining area;
// nothing remains for later layouts or the client control. Per child:
// "space", pixels kept after it.
#pragma once

#include <cstdint>

#include "gui/controls/ZLayout.h"

class ZStackLayout : public ZLayout {
 public:
  enum Direction : int32_t { kHorizontal = 0, kVertical = 1 };

  // A stack of a control's layouts.
  ZStackLayout(ZControl& owner, int32_t direction) : ZLayout(owner), Direction(direction) {}
  // A stack that is part of another layout (the corner layout's bands).
  explicit ZStackLayout(int32_t direction) : Direction(direction) {}

  void ReadChildDescription(ZControl& control, ZDataNode& node) override;
  // Answers (0, 0, -1, -1).
  ZRect Arrange(ZControl& owner, const ZRect& rect) override;
  void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) override;
  int32_t GetResizableDirections() override;

  bool Reverse = false;
  int32_t Direction;
  // With no shown child un-collapsed, the other direction is used.
  bool FlipWhenCollapsed = false;

 private:
  bool VerticalNow() const;
};
