// Frames the remaining area ("corner"): four bands (left, top, right,
// bottom), each a stack layout, and four corner cells where they meet.
// Each child names its place with the required key "target" ("corner0" top
// left, "corner1" top right, "corner2" bottom left, "corner3" bottom right,
// "left", "top", "right", "bottom"; any case); AddControl places nothing.
// Hands back the area inside the bands.
#pragma once

#include <cstdint>

#include "gui/controls/ZLayout.h"
#include "gui/controls/ZStackLayout.h"

class ZCornerLayout : public ZLayout {
 public:
  enum Corner : int32_t { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

  explicit ZCornerLayout(ZControl& owner) : ZLayout(owner) {}
  // The bands go bottom, top, right, left (members in reverse), then the
  // base removes the corner controls.
  ~ZCornerLayout() override = default;

  // Raises the settings document's required-attribute error without
  // "target", and "Invalid target for corner layout." for an unknown one;
  // the control then stays in no layout.
  void ReadChildDescription(ZControl& control, ZDataNode& node) override;
  // A corner control that leaves also leaves its corner.
  void Remove(ZControl& control) override;
  void AddControl(ZControl& control) override { (void)control; }
  ZRect Arrange(ZControl& owner, const ZRect& rect) override;
  void Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) override;
  int32_t GetResizableDirections() override;

  // A place by its target index (0 to 7).
  void Place(ZControl& control, int32_t target);

  ZStackLayout LeftBand{ZStackLayout::kVertical};
  ZStackLayout RightBand{ZStackLayout::kVertical};
  ZStackLayout TopBand{ZStackLayout::kHorizontal};
  ZStackLayout BottomBand{ZStackLayout::kHorizontal};
  ZControl* Corners[4] = {};

 private:
  struct Bands {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t columnLength = 0, rowLength = 0;
  };
  Bands MeasureBands(ZControl& owner);
  bool CornerShown(int32_t corner) const { return Corners[corner] != nullptr && Corners[corner]->Shown; }
};
