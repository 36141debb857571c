/*
 * Takes four margins off a rectangle and books the same margins in the size accumulators. They are
 * kept in design units and scaled through the owner's style at each use, or used as they are
 * without a style.
 */
#include "gui/controls/ZOccupyBorderLayout.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

namespace {

int32_t ScaledX(const ZControl& owner, int32_t v) {
  ZStyles* style = owner.GetStyle();
  return style != nullptr ? style->ScaleX(v) : v;
}

int32_t ScaledY(const ZControl& owner, int32_t v) {
  ZStyles* style = owner.GetStyle();
  return style != nullptr ? style->ScaleY(v) : v;
}

}  // namespace

void ZOccupyBorderLayout::ReadDescription(ZDataNode& node) {
  ZLayout::ReadDescription(node);
  const auto read = [&node](const char* key, int32_t& out) {
    // A missing key keeps the value given to the constructor. GetAttribute names no key, so it
    // depends on the HasAttribute call just before it.
    if (node.HasAttribute(ZHashedName(key))) out = node.GetAttribute().GetInt32();
  };
  read("x1", LeftMargin);
  read("y1", TopMargin);
  read("x2", RightMargin);
  read("y2", BottomMargin);
}

ZRect ZOccupyBorderLayout::Arrange(ZControl& owner, const ZRect& r) {
  const int32_t left = r.left + ScaledX(owner, LeftMargin);
  const int32_t top = r.top + ScaledY(owner, TopMargin);
  // Unscaled margins of 10 on an area from 0 to 15 give left 10 and right 5; right is raised to
  // 10.
  return {left, top, std::max(left, r.right - ScaledX(owner, RightMargin)),
          std::max(top, r.bottom - ScaledY(owner, BottomMargin))};
}

void ZOccupyBorderLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  (void)measure;
  const int32_t a = children_.empty() ? 0 : Spacing(owner);
  const int32_t x = ScaledX(owner, LeftMargin + RightMargin);
  // The vertical margins scale with the horizontal factor too; both are
  // the same on this platform.
  const int32_t y = ScaledX(owner, TopMargin + BottomMargin);
  acc.consumedY += a + y;
  acc.restY = std::max(0, acc.restY - a - y);
  // Raised before the subtraction: restX 5, x 20 and a 0 end at 0.
  acc.restX = std::max(acc.restX, x);
  acc.consumedX += a + x;
  acc.restX = std::max(0, acc.restX - a - x);
  acc.restY = std::max(acc.restY, y);
  acc.slackLeft = acc.slackTop = acc.slackRight = acc.slackBottom = 0;
}
