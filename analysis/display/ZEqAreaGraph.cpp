/*
 * Turns the area list into pixel bars in two passes under one lock. The first gives every list
 * index a display row, mirrored or shifted when the list asks for it. The second maps rows and
 * normalized frequencies to a rectangle, fills it, and derives border and label ink from the
 * fill's strength. Both passes read rows and heights through the same clamping helpers, so layout
 * and drawing agree on out-of-range values.
 */
#include "analysis/display/ZEqAreaGraph.h"

#include <algorithm>
#include <cmath>

#include "analysis/ZGraphAreaList.h"
#include "core/ZLock.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZFont.h"

namespace {

constexpr int32_t kMaxRows = 1000;
constexpr int32_t kAreaFont = 3;
constexpr char16_t kBlank = u' ';
constexpr char16_t kLineBreak = u'\n';

int32_t RowOf(const ZGraphArea& a) { return std::clamp(a.row, 0, kMaxRows); }
int32_t HeightOf(const ZGraphArea& a) { return std::clamp(a.height, 1, kMaxRows); }

// Tests the range before the cast, because converting a non-finite or too large double to an
// integer is undefined. Truncates: 0.5 gives 127, 1.0 gives 255.
uint8_t Byte255(double fraction) {
  const double v = fraction * 255.0;
  return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF) : 0;
}

int32_t IndexOfBlank(const ZString& text) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) == kBlank) return i;
  return -1;
}

}  // namespace

void ZEqAreaGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Areas == nullptr) return;
  ZGraphAreaList& list = *Areas;
  ZLockGuard hold(&list.lock);
  const int32_t count = list.areas.Count();
  if (count == 0) return;
  const ZRect area = ZRect::Intersect(view.plot, drawer.GetClipRect());
  if (area.IsEmpty()) return;
  const double zs = view.zoomXStart != nullptr ? *view.zoomXStart : 0.0;
  const double ze = view.zoomXEnd != nullptr ? *view.zoomXEnd : 1.0;
  // Written as a negation so that a NaN zoom bound also ends the paint; the column mapping divides
  // by this difference.
  if (!(ze - zs > 0.0)) return;
  ZClipGuard clip(drawer, area, false);
  ZFont* font = drawer.GetFont(kAreaFont);
  const ZColor textBase = drawer.GetColor(1);
  const uint8_t fill255 = Byte255(list.alpha);
  const uint8_t border255 = Byte255(list.borderAlpha);
  double rowH = drawer.ScaleY(std::clamp(list.rowHeight, 1, kMaxRows));
  const int32_t gap = drawer.ScaleY(0);
  const ZRect& plot = view.plot;

  DisplayRows.SetCount(count);
  for (int32_t i = 0; i < count; ++i) DisplayRows[i] = RowOf(*list.areas[i]);
  // Finds the rows in use, lo inclusive and hi exclusive, from enabled areas. Heights are at least
  // 1, so hi - lo cannot be zero once one area is enabled.
  if (list.invertRows || list.maximizeRows) {
    int32_t lo = 0, hi = 0;
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
      const ZGraphArea& a = *list.areas[i];
      if (!a.enabled) continue;
      lo = any ? std::min(lo, RowOf(a)) : RowOf(a);
      hi = any ? std::max(hi, RowOf(a) + HeightOf(a)) : RowOf(a) + HeightOf(a);
      any = true;
    }
    if (!any) return;
    // Rows 0 (height 1) and 2 (height 3) give lo 0 and hi 5, so they mirror to rows 4 and 0.
    if (list.invertRows)
      for (int32_t i = 0; i < count; ++i) DisplayRows[i] = lo + hi - RowOf(*list.areas[i]) - HeightOf(*list.areas[i]);
    if (list.maximizeRows) {
      for (int32_t i = 0; i < count; ++i) DisplayRows[i] -= lo;
      rowH = (plot.bottom - plot.top - (hi - lo - 1) * gap) / static_cast<double>(hi - lo);
    }
  }
  // Signed pixel step per row: y grows downwards, so subtracting a positive step climbs from the
  // bottom and a negative one descends from the top.
  const double p = list.fromTop ? -(gap + rowH) : gap + rowH;
  const int32_t base = list.fromTop ? plot.top : plot.bottom;

  for (int32_t i = 0; i < count; ++i) {
    const ZGraphArea& a = *list.areas[i];
    if (!a.enabled) continue;
    // With zoom 0.25..0.75 and a plot from 100 to 500, position 0.5 lands on column 300. Positions
    // outside the zoom fall beyond the plot and are cut by the clip.
    const auto column = [&](double position) {
      return static_cast<int32_t>(std::trunc((position - zs) * (plot.right - plot.left) / (ze - zs) + plot.left));
    };
    const int32_t xa = column(a.minimum.GetNormalized()), xb = column(a.maximum.GetNormalized());
    const int32_t ya = base - static_cast<int32_t>(std::lround(DisplayRows[i] * p));
    // Each edge is rounded from its own row number, so stacked areas share an edge without gaps.
    const int32_t yb = base - static_cast<int32_t>(std::lround((DisplayRows[i] + HeightOf(a)) * p));
    const ZRect bar{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};

    const auto f = static_cast<uint8_t>(((a.color.Alpha() + 1) * fill255) >> 8);
    ZColor fill = a.color;
    fill.SetAlpha(f);
    drawer.FillRectangle(bar, fill, kDrawAlphaBlend);

    ZColor ink;
    uint8_t baseAlpha = 0;
    if (f >= 128) {
      // Weights are 0.299, 0.587 and 0.114 in 16-bit fixed point: pure green gives 149 and black
      // ink, pure red 76 and white.
      const uint32_t luma = (19595u * a.color.Red() + 38469u * a.color.Green() + 7471u * a.color.Blue()) >> 16;
      ink = ZColor(luma >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
      baseAlpha = fill255;
    } else {
      ink = textBase;
      baseAlpha = textBase.Alpha();
    }
    ZColor border = ink;
    border.SetAlpha(static_cast<uint8_t>(((baseAlpha + 1) * border255) >> 8));
    drawer.Rectangle(bar, border, kDrawAlphaBlend);

    ZColor text = ink;
    text.SetAlpha(baseAlpha);
    const int32_t blank = IndexOfBlank(a.name);
    if (blank >= 0 && font != nullptr && font->GetTextWidth(a.name.Mid(0, blank)) <= bar.right - bar.left - 1) {
      drawer.DrawAlignedText(font, ZRect{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1}, a.name, 9, text,
                            kDrawAlphaBlend);
    } else {
      ZString words = a.name;
      words.ReplaceChar(kBlank, kLineBreak);
      // The 999 pixels on either side let words wider than the bar overhang it.
      drawer.DrawAlignedText(font, ZRect{bar.left - 999, bar.top + 1, bar.right + 999, bar.bottom - 1}, words, 9, text,
                            kDrawAlphaBlend);
    }
  }
}
