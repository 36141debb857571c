/*
 * Computes the lengths of children in a strip and places them in a rectangle. Callers first run
 * Sum, whose totals then feed either LargestShare, for the length a strip would like to have, or
 * Distribute, which sets the children's rectangles. Both sides must agree on what counts as fixed
 * and what shares: a child with a ratio shares, except a collapsed one in a vertical strip. The
 * state passed between the steps is the totals and the sizes Sum stores in plastic children.
 */
#include "gui/controls/ZStripLayout.h"

#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "gui/styles/ZStyles.h"

namespace zstrip {

Sums Sum(const std::vector<ZControl*>& children, bool vertical, int32_t thickness, const ZLayoutMeasure& measure,
         int32_t spacing) {
  Sums s;
  // Not a mere query: a plastic child's size is changed here, even when the caller is only
  // measuring.
  for (ZControl* c : children) {
    if (!c->Shown) continue;
    ++s.shown;
    const int32_t ratio = vertical ? c->LayoutRatioY : c->LayoutRatioX;
    if (c->Plastic) {
      int32_t length;
      if (vertical) {
        // The border lies on both sides, so a thickness of 100 with a border of 3 leaves the child
        // 94.
        length = c->PlasticHeightForWidth(thickness - 2 * c->EffectiveLayoutBorder.cx);
        c->SetBounds(c->Position().x, c->Position().y, c->Width(), length);
      } else {
        length = c->PlasticWidthForHeight(thickness - 2 * c->EffectiveLayoutBorder.cy);
        c->SetBounds(c->Position().x, c->Position().y, length, c->Height());
      }
      (ratio != 0 ? s.plasticRatio : s.plasticFixed) += length;
      s.ratio += ratio;
    } else if (ratio != 0 && !(vertical && c->IsCollapsed())) {
      // Collapsing changes only the height: across, a collapsed child
      // still shares.
      s.ratio += ratio;
    } else {
      s.fixed += vertical ? measure.height(*c) : measure.width(*c);
    }
    // Added for the last shown child too; callers take one spacing off again.
    s.fixed += spacing + c->LayoutWord;
  }
  return s;
}

int32_t LargestShare(const std::vector<ZControl*>& children, bool vertical, const ZLayoutMeasure& measure,
                     int32_t ratioSum) {
  // Together with the test for ratio < 1 below, this keeps the division away from zero and
  // negative ratios.
  if (ratioSum < 1) return 0;
  int32_t d = 0;
  for (ZControl* c : children) {
    const int32_t ratio = vertical ? c->LayoutRatioY : c->LayoutRatioX;
    if (!c->Shown || ratio < 1 || c->Plastic || (vertical && c->IsCollapsed())) continue;
    const int64_t length = vertical ? measure.height(*c) : measure.width(*c);
    // The strip length at which this child's share equals its measured length. With ratios 1 and 3
    // and lengths 100 and 120, the children ask for 400 and 160, so 400 satisfies both. The
    // product is formed in 64 bits.
    d = std::max(d, static_cast<int32_t>(length * ratioSum / ratio));
  }
  return d;
}

int32_t Thickest(const std::vector<ZControl*>& children, bool width, const ZLayoutMeasure& measure, bool& opens) {
  int32_t t = 0;
  // Stays false when there are no shown children or each of them has DoesNotOpenStrip set; their
  // thickness is still counted.
  opens = false;
  for (ZControl* c : children) {
    if (!c->Shown) continue;
    t = std::max(t, width ? measure.width(*c) : measure.height(*c));
    if (!c->DoesNotOpenStrip) opens = true;
  }
  return t;
}

namespace {

// Rectangles include both end pixels, hence the 1: edge 10 and length 5 give 10..14 forwards, and
// edge 14 gives the same 10..14 in reverse.
ZRect Along(bool vertical, const ZRect& r, int32_t edge, int32_t length, bool reverse) {
  const int32_t a = reverse ? edge - length + 1 : edge;
  const int32_t b = reverse ? edge : edge + length - 1;
  return vertical ? ZRect{r.left, a, r.right, b} : ZRect{a, r.top, b, r.bottom};
}

int32_t ScaledLimit(ZControl& c, bool vertical) {
  const bool resizable = vertical ? c.ResizableVertically : c.ResizableHorizontally;
  // A child that cannot be resized along the axis is capped at its minimal size, a resizable one
  // at its maximal size.
  const int32_t limit = vertical ? (resizable ? c.MaximalHeight : c.MinimalHeight)
                                 : (resizable ? c.MaximalWidth : c.MinimalWidth);
  // Returned unscaled, because Distribute compares the result with this very value.
  if (limit == ZControl::kUnbounded) return limit;
  ZStyles* style = c.GetStyle();
  if (style == nullptr) return limit;
  return vertical ? style->ScaleY(limit) : style->ScaleX(limit);
}

}  // namespace

void Distribute(const std::vector<ZControl*>& children, bool vertical, const ZRect& r, int32_t fixedTotal,
                int32_t ratioTotal, int32_t spacing, bool reverse) {
  int32_t shown = 0;
  ZControl* only = nullptr;
  bool aspect = false;
  for (ZControl* c : children) {
    if (!c->Shown) continue;
    ++shown;
    only = c;
    if (c->KeepAspectRatioX || c->KeepAspectRatioY) aspect = true;
  }
  if (shown == 0) return;
  // A lone child fills the rectangle whatever its ratio, limits or layout word.
  if (shown == 1) {
    only->SetLayoutRect(r);
    return;
  }
  const int32_t length = vertical ? r.Height() : r.Width();
  // fixedTotal holds one spacing more than there are gaps, so it is taken out. If a child keeps
  // its aspect, the fixed lengths are not subtracted beforehand.
  int32_t free = std::max(0, aspect ? length - spacing : length - (fixedTotal - spacing));
  int32_t ratioLeft = ratioTotal;
  int32_t edge = vertical ? (reverse ? r.bottom : r.top) : (reverse ? r.right : r.left);
  const int32_t n = static_cast<int32_t>(children.size());
  for (int32_t k = 0; k < n; ++k) {
    // In reverse the walk starts with the last child at the far edge, so the children keep their
    // order on screen and are packed towards the right or bottom.
    const int32_t i = reverse ? n - 1 - k : k;
    ZControl* c = children[static_cast<size_t>(i)];
    if (!c->Shown) continue;
    const int32_t ratio = vertical ? c->LayoutRatioY : c->LayoutRatioX;
    int32_t len;
    const bool keepsAspect = !vertical && (c->KeepAspectRatioX || c->KeepAspectRatioY) && c->MinimalWidth > 0 &&
                             c->MinimalHeight > 0;
    if (keepsAspect) {
      // The width that keeps its aspect at the row's height, but no more
      // than leaves the following children their minimal widths.
      int64_t k2 = free;
      for (int32_t j = i + 1; j < n; ++j) k2 -= children[static_cast<size_t>(j)]->MinimalWidth;
      const int64_t across = int64_t{r.Height()} - 2 * c->EffectiveLayoutBorder.cy;
      // Compares both widths multiplied by MinimalHeight, so there is a single division. A 40 x 20
      // minimum in a row 30 high gives 60, or 45 if only 45 is left.
      len = static_cast<int32_t>(std::min(k2 * c->MinimalHeight, across * c->MinimalWidth) / c->MinimalHeight);
      free -= len;
      ratioLeft -= ratio;
    } else if (!vertical && i == 0 && c->CaptionPart) {
      // The caption part takes what lies from the left edge to here.
      len = edge - r.left + 1;
      // Without a ratio the child was not counted in ratioTotal, so the shares of the others stay
      // as they are.
      if (ratio != 0) {
        free -= len;
        ratioLeft -= ratio;
      }
    } else if (ratio == 0 || (vertical && c->IsCollapsed())) {
      len = (vertical ? c->ShownHeight() : c->ShownWidth()) +
            2 * (vertical ? c->EffectiveLayoutBorder.cy : c->EffectiveLayoutBorder.cx);
    } else {
      // Dividing what is left by the ratios left hands rounding remainders on: 100 among three
      // equal ratios gives 33, 33 and 34. A capped child likewise leaves its surplus to those
      // placed after it, but not to those already placed.
      len = ratioLeft > 0 ? static_cast<int32_t>(int64_t{free} * ratio / ratioLeft) : 0;
      const int32_t limit = ScaledLimit(*c, vertical);
      if (limit != ZControl::kUnbounded) len = std::min(len, limit);
      free -= len;
      ratioLeft -= ratio;
    }
    c->SetLayoutRect(Along(vertical, r, edge, len, reverse));
    const int32_t step = len + spacing + c->LayoutWord;
    edge += reverse ? -step : step;
  }
}

}  // namespace zstrip
