// What the side and stack layouts share: the sums of their children's
// lengths along one axis and the distribution of a rectangle's length among
// them, ratio children sharing the free space in proportion. The vertical
// form stacks children top to bottom (lengths are heights, the thickness a
// width); the horizontal form side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ZDrawer.h"

class ZControl;
struct ZLayoutMeasure;

namespace zstrip {

struct Sums {
  int32_t fixed = 0;          // fixed lengths, spacings and layout words
  int32_t ratio = 0;          // the ratios of the children that share
  int32_t plasticFixed = 0;   // plastic lengths without a ratio
  int32_t plasticRatio = 0;   // plastic lengths with one
  int32_t shown = 0;
};

// A plastic child's length is computed from the thickness and stored as
// its size along the axis.
Sums Sum(const std::vector<ZControl*>& children, bool vertical, int32_t thickness, const ZLayoutMeasure& measure,
         int32_t spacing);
// Places the shown children along the rectangle with fixed total F and
// ratio total R; hidden ones keep their rectangles.
void Distribute(const std::vector<ZControl*>& children, bool vertical, const ZRect& r, int32_t fixedTotal,
                int32_t ratioTotal, int32_t spacing, bool reverse);
// The largest of (measured length x ratio sum / own ratio) over the shown
// sharing children (neither plastic nor, in the vertical form, collapsed);
// 0 when the ratio sum is below 1.
int32_t LargestShare(const std::vector<ZControl*>& children, bool vertical, const ZLayoutMeasure& measure,
                     int32_t ratioSum);
// The largest measured width (height) of the shown children, and whether
// one of them opens the strip.
int32_t Thickest(const std::vector<ZControl*>& children, bool width, const ZLayoutMeasure& measure, bool& opens);

}  // namespace zstrip
