/*
 * Cuts a strip off one side of an area for its children and reports the room that strip needs.
 * Arrange and Measure take thickness and sums from the same zstrip helpers, which keeps the space
 * requested in line with the space used. A lone plastic child first gets its minimal size across
 * the strip from the strip's length, in Arrange and in MeasureDemanded.
 */
#include "gui/controls/ZSideLayout.h"

#include <algorithm>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZStripLayout.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

void ZSideLayout::ReadChildDescription(ZControl& control, ZDataNode& node) {
  if (node.HasAttribute(ZHashedName("space"))) control.LayoutWord = node.GetAttribute().GetInt32();
}

// Must run before the switch in Arrange, whose default branch would treat an unknown direction as
// bottom.
void ZSideLayout::CheckDirection() const {
  if (Direction < 0 || Direction > 3) throw ZException(ZString("Invalid side-layout direction."));
}

ZControl* ZSideLayout::LonePlasticChild() const {
  if (children_.size() != 1) return nullptr;
  ZControl* c = children_.front();
  return c->Plastic && c->Shown ? c : nullptr;
}

ZRect ZSideLayout::Arrange(ZControl& owner, const ZRect& rect) {
  if (children_.empty()) return rect;
  // Done before the thickness is taken, so that the new minimal size can count in this pass.
  if (ZControl* c = LonePlasticChild()) {
    if (Sideways()) {
      c->MinimalWidth = c->PlasticWidthForHeight(rect.Height());
    } else {
      c->MinimalHeight = c->PlasticHeightForWidth(rect.Width());
    }
  }
  CheckDirection();
  const ZLayoutMeasure& measure = ZLayoutMeasure::Current();
  bool opens = false;
  const int32_t t = zstrip::Thickest(children_, Sideways(), measure, opens);
  // With no strip to open, the whole area is handed back and no spacing is taken.
  if (!opens || t <= 0) return rect;
  const int32_t s = Spacing(owner);
  // A left or right strip stacks its children vertically.
  const zstrip::Sums sums = zstrip::Sum(children_, Sideways(), t, measure, s);
  ZRect strip = rect;
  ZRect rest = rect;
  // Right and bottom edges belong to the rectangle, hence the 1 added or taken off. For x from 0
  // to 199, thickness 50 and spacing 4, a left strip covers 0 to 49 and leaves 54 to 199; a right
  // strip covers 150 to 199 and leaves 0 to 145.
  switch (Direction) {
    case kLeft:
      strip.right = rect.left + t - 1;
      rest.left = rect.left + t + s;
      break;
    case kRight:
      strip.left = rect.right - t + 1;
      rest.right = rect.right - t - s;
      break;
    case kTop:
      strip.bottom = rect.top + t - 1;
      rest.top = rect.top + t + s;
      break;
    default:
      strip.top = rect.bottom - t + 1;
      rest.bottom = rect.bottom - t - s;
      break;
  }
  zstrip::Distribute(children_, Sideways(), strip, sums.fixed + sums.plasticFixed, sums.ratio, s, Reverse);
  return rest;
}

void ZSideLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  if (children_.empty()) return;
  CheckDirection();
  bool opens = false;
  const bool sideways = Sideways();
  const int32_t t = zstrip::Thickest(children_, sideways, measure, opens);
  if (!opens || t <= 0) return;
  const int32_t s = Spacing(owner);
  const zstrip::Sums sums = zstrip::Sum(children_, sideways, t, measure, s);
  const int32_t d = zstrip::LargestShare(children_, sideways, measure, sums.ratio);
  const int32_t length = std::max(0, sums.fixed + sums.plasticFixed + d - s);
  if (sideways) {
    acc.consumedX += t + s;
    // May go negative here, and the slack is read from that before restX is raised to 0. With
    // thickness 50 and spacing 4, a rest of 52 becomes -2 and gives a slack of 2; a rest of 30
    // becomes -24 and gives 4, the full spacing.
    acc.restX -= t + s;
    (Direction == kLeft ? acc.slackLeft : acc.slackRight) = std::max(0, std::min(s, -acc.restX));
    acc.slackTop = acc.slackBottom = 0;
    acc.restX = std::max(acc.restX, 0);
    acc.restY = std::max(acc.restY, length);
  } else {
    acc.consumedY += t + s;
    acc.restY -= t + s;
    (Direction == kTop ? acc.slackTop : acc.slackBottom) = std::max(0, std::min(s, -acc.restY));
    acc.slackLeft = acc.slackRight = 0;
    acc.restY = std::max(acc.restY, 0);
    acc.restX = std::max(acc.restX, length);
  }
}

void ZSideLayout::MeasureDemanded(ZControl& owner, ZLayoutAccumulators& acc) {
  if (ZControl* c = LonePlasticChild()) {
    ZStyles* style = owner.GetStyle();
    if (Sideways()) {
      // No rectangle exists yet, so the owner's minimal client size stands in for the strip's
      // length, scaled by the style when there is one.
      const int32_t h = owner.MinimalClientSize.cy;
      c->MinimalWidth = c->PlasticWidthForHeight(style != nullptr ? style->ScaleY(h) : h);
    } else {
      const int32_t w = owner.MinimalClientSize.cx;
      c->MinimalHeight = c->PlasticHeightForWidth(style != nullptr ? style->ScaleX(w) : w);
    }
  }
  Measure(owner, acc, ZLayoutMeasure::Demanded());
}

// A child counts only when it is shown, has a positive ratio along the strip and itself reports
// the same direction. The first such child settles the answer.
int32_t ZSideLayout::GetResizableDirections() {
  const bool sideways = Sideways();
  const int32_t bit = sideways ? 0x02 : 0x01;
  for (ZControl* c : children_) {
    if (!c->Shown || (sideways ? c->LayoutRatioY : c->LayoutRatioX) <= 0) continue;
    int32_t bits = 0;
    c->GetResizableDirections(bits);
    if ((bits & bit) != 0) return bit;
  }
  return 0;
}
