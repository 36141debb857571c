/*
 * Lays out the children of a control in one row or column, and reports how much room they need.
 * Arrange and Measure both settle the axis with VerticalNow, get their totals from zstrip::Sum and
 * leave the arithmetic to the zstrip functions. Arrange then places the children, while Measure
 * only adds to the accumulators. The axis is worked out anew on each call, since it can turn with
 * the children's collapsed state.
 */
#include "gui/controls/ZStackLayout.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZStripLayout.h"
#include "settings/ZSettingsNode.h"

void ZStackLayout::ReadChildDescription(ZControl& control, ZDataNode& node) {
  // GetAttribute takes no key: it reads the attribute HasAttribute has just found, so the two
  // calls stay together. Without the attribute LayoutWord keeps its value.
  if (node.HasAttribute(ZHashedName("space"))) control.LayoutWord = node.GetAttribute().GetInt32();
}

bool ZStackLayout::VerticalNow() const {
  bool vertical = Direction == kVertical;
  if (!FlipWhenCollapsed) return vertical;
  for (const ZControl* c : children_)
    if (c->Shown && !c->IsCollapsed()) return vertical;
  // Also reached when no child is shown at all, so such a stack is flipped as well.
  return !vertical;
}

ZRect ZStackLayout::Arrange(ZControl& owner, const ZRect& rect) {
  const ZRect nothing{0, 0, -1, -1};
  if (children_.empty()) return nothing;
  const bool vertical = VerticalNow();
  const int32_t s = Spacing(owner);
  const zstrip::Sums sums =
      zstrip::Sum(children_, vertical, vertical ? rect.Width() : rect.Height(), ZLayoutMeasure::Current(), s);
  // plasticRatio is left out of the fixed total: plastic children with a ratio are given their
  // length from the free space.
  if (sums.shown > 0)
    zstrip::Distribute(children_, vertical, rect, sums.fixed + sums.plasticFixed, sums.ratio, s, Reverse);
  return nothing;
}

void ZStackLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  if (children_.empty()) return;
  const bool vertical = VerticalNow();
  bool opens = false;
  const int32_t t = zstrip::Thickest(children_, vertical, measure, opens);
  if (opens) {
    const int32_t s = Spacing(owner);
    const zstrip::Sums sums = zstrip::Sum(children_, vertical, t, measure, s);
    const int32_t d = zstrip::LargestShare(children_, vertical, measure, sums.ratio);
    // Sum adds a spacing after each shown child, so one is taken off for the last. Two fixed
    // children of 50 and 30 with spacing 4 sum to 88 and need 84.
    const int32_t length = std::max(0, sums.fixed + sums.plasticFixed + sums.plasticRatio + d - s);
    if (vertical) {
      acc.consumedX += t + s;
      acc.restX = std::max(0, acc.restX - t - s);
      acc.restY = std::max(acc.restY, length);
    } else {
      acc.consumedY += t + s;
      acc.restY = std::max(0, acc.restY - t - s);
      acc.restX = std::max(acc.restX, length);
    }
  }
  acc.slackLeft = acc.slackTop = acc.slackRight = acc.slackBottom = 0;
}

int32_t ZStackLayout::GetResizableDirections() {
  int32_t out = 0;
  for (ZControl* c : children_) {
    if (!c->Shown) continue;
    int32_t bits = 0;
    c->GetResizableDirections(bits);
    // A child's direction counts only if it has a ratio on that axis; both axes are tested,
    // whatever the stack's direction.
    if (c->LayoutRatioX > 0) out |= bits & 0x01;
    if (c->LayoutRatioY > 0) out |= bits & 0x02;
  }
  return out;
}
