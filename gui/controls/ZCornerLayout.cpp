#include "gui/controls/ZCornerLayout.h"

#include <algorithm>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr const char* kTargets[8] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};

}  // namespace

void ZCornerLayout::ReadChildDescription(ZControl& control, ZDataNode& node) {
  ZString name = node.GetRequiredAttribute(ZHashedName("target")).GetString();
  name.MakeLower();
  for (int32_t i = 0; i < 8; ++i) {
    if (name == ZString(kTargets[i])) {
      Place(control, i);
      if (i >= 4) {
        ZStackLayout* bands[4] = {&LeftBand, &TopBand, &RightBand, &BottomBand};
        bands[i - 4]->ReadChildDescription(control, node);
      }
      return;
    }
  }
  throw ZException(ZString("Invalid target for corner layout."));
}

void ZCornerLayout::Place(ZControl& control, int32_t target) {
  if (target < 4) {
    if (Corners[target] != nullptr && Corners[target] != &control) Remove(*Corners[target]);
    Add(control);
    control.LayoutPlacement = 0;
    Corners[target] = &control;
    return;
  }
  ZStackLayout* bands[4] = {&LeftBand, &TopBand, &RightBand, &BottomBand};
  bands[target - 4]->Add(control);
  control.LayoutWord = 0;
}

void ZCornerLayout::Remove(ZControl& control) {
  ZLayout::Remove(control);
  for (ZControl*& corner : Corners)
    if (corner == &control) corner = nullptr;
}

ZCornerLayout::Bands ZCornerLayout::MeasureBands(ZControl& owner) {
  Bands b;
  ZLayoutAccumulators left, top, right, bottom;
  LeftBand.MeasureDemanded(owner, left);
  TopBand.MeasureDemanded(owner, top);
  RightBand.MeasureDemanded(owner, right);
  BottomBand.MeasureDemanded(owner, bottom);
  b.left = left.consumedX;
  b.right = right.consumedX;
  b.top = top.consumedY;
  b.bottom = bottom.consumedY;
  b.columnLength = std::max(left.restY, right.restY);
  b.rowLength = std::max(top.restX, bottom.restX);
  const auto raise = [&](int32_t corner, int32_t& width, int32_t& height) {
    if (!CornerShown(corner)) return;
    width = std::max(width, Corners[corner]->MinimalWidth);
    height = std::max(height, Corners[corner]->MinimalHeight);
  };
  raise(kTopLeft, b.left, b.top);
  raise(kTopRight, b.right, b.top);
  raise(kBottomLeft, b.left, b.bottom);
  raise(kBottomRight, b.right, b.bottom);
  return b;
}

ZRect ZCornerLayout::Arrange(ZControl& owner, const ZRect& r) {
  ZStyles* style = owner.GetStyle();
  const int32_t metric = !children_.empty() && style != nullptr ? style->GetMetric(4) : 0;
  const int32_t s = std::max(0, metric + LayoutSpace);
  const Bands b = MeasureBands(owner);
  const int32_t lw = b.left, rw = b.right, th = b.top, bh = b.bottom;
  const bool tl = CornerShown(kTopLeft), tr = CornerShown(kTopRight);
  const bool bl = CornerShown(kBottomLeft), br = CornerShown(kBottomRight);
  if (tl) Corners[kTopLeft]->SetLayoutRect({r.left, r.top, r.left + lw - 1, r.top + th - 1});
  if (tr) Corners[kTopRight]->SetLayoutRect({r.right - rw + 1, r.top, r.right, r.top + th - 1});
  if (bl) Corners[kBottomLeft]->SetLayoutRect({r.left, r.bottom - bh + 1, r.left + lw - 1, r.bottom});
  if (br) Corners[kBottomRight]->SetLayoutRect({r.right - rw + 1, r.bottom - bh + 1, r.right, r.bottom});
  LeftBand.Arrange(owner, {r.left, r.top + th + (tl ? s : 0), r.left + lw - 1, r.bottom - bh - (bl ? s : 0)});
  TopBand.Arrange(owner, {r.left + lw + (tl ? s : 0), r.top, r.right - rw - (tr ? s : 0), r.top + th - 1});
  RightBand.Arrange(owner, {r.right - rw + 1, r.top + th + (tr ? s : 0), r.right, r.bottom - bh - (br ? s : 0)});
  BottomBand.Arrange(owner,
                     {r.left + lw + (bl ? s : 0), r.bottom - bh + 1, r.right - rw - (br ? s : 0), r.bottom});
  const auto inset = [s](int32_t size) { return size > 0 ? size + s : 0; };
  return {r.left + inset(lw), r.top + inset(th), r.right - inset(rw), r.bottom - inset(bh)};
}

void ZCornerLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  (void)measure;
  const Bands b = MeasureBands(owner);
  const int32_t s = children_.empty() ? 0 : Spacing(owner);
  const int32_t tl = CornerShown(kTopLeft) ? 1 : 0, tr = CornerShown(kTopRight) ? 1 : 0;
  const int32_t bl = CornerShown(kBottomLeft) ? 1 : 0, br = CornerShown(kBottomRight) ? 1 : 0;
  const int32_t x = b.left + b.right + s * std::max(tl + bl, tr + br);
  const int32_t y = b.top + b.bottom + s * std::max(tl + tr, bl + br);
  acc.consumedX += x;
  acc.consumedY += y;
  acc.restX = std::max(std::max(0, acc.restX - x), b.rowLength);
  acc.restY = std::max(std::max(0, acc.restY - y), b.columnLength);
  acc.slackLeft = acc.slackTop = acc.slackRight = acc.slackBottom = 0;
}

int32_t ZCornerLayout::GetResizableDirections() {
  // The bands' children answer as a stack's do; the corners never.
  int32_t out = 0;
  for (ZStackLayout* band : {&LeftBand, &TopBand, &RightBand, &BottomBand}) out |= band->GetResizableDirections();
  return out;
}
