/*
 * Gives the first shown child the whole rectangle and measures the largest width and height among
 * the counted children, so the order of children_ decides which of several shown pages is placed.
 */
#include "gui/controls/ZOverlayLayout.h"

#include <algorithm>

#include "gui/controls/ZControl.h"

ZRect ZOverlayLayout::Arrange(ZControl& owner, const ZRect& rect) {
  (void)owner;
  for (ZControl* c : children_) {
    if (!c->Shown) continue;
    c->SetLayoutRect(rect);
    return ZRect{0, 0, -1, -1};
  }
  return rect;
}

void ZOverlayLayout::Measure(ZControl& owner, ZLayoutAccumulators& acc, const ZLayoutMeasure& measure) {
  (void)owner;
  const auto counts = [this](const ZControl* c) { return c->Shown || MeasureHiddenChildren != 0; };
  int32_t h = 0;
  for (ZControl* c : children_)
    if (counts(c)) h = std::max(h, measure.height(*c));
  // Needs the final h: a Plastic child derives its width from the common height, so the heights
  // take a pass of their own.
  int32_t w = 0;
  for (ZControl* c : children_)
    if (counts(c)) w = std::max(w, c->Plastic ? c->PlasticWidthForHeight(h) : measure.width(*c));
  acc.restX = std::max(acc.restX, w);
  acc.restY = std::max(acc.restY, h);
  acc.slackLeft = acc.slackTop = acc.slackRight = acc.slackBottom = 0;
}

int32_t ZOverlayLayout::GetResizableDirections() {
  int32_t out = 0;
  for (ZControl* c : children_) {
    int32_t bits = 0;
    c->GetResizableDirections(bits);
    out |= bits;
  }
  return out;
}
