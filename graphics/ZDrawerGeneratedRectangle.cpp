#include <cstdint>

#include "graphics/ZClipGuard.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZGeneratedRectangle.h"
#include "graphics/ZPainterArithmetic.h"

using zpainter::Point;
using zpainter::Rect;

namespace {

// FillRectangle and FillRectangleGradient take corners in either order, so
// an empty bar, fill or half (a border of width 0, an inset past the
// middle, the second half of a one-row gradient) would be drawn swapped;
// the painters never pass one.
void FillIfAny(ZDrawer& drawer, ZRect rect, ZColor color, ZDrawMode mode) {
  if (!rect.IsEmpty()) drawer.FillRectangle(rect, color, mode);
}

void GradientIfAny(ZDrawer& drawer, ZRect rect, ZColor from, ZColor to, int32_t direction, ZDrawMode mode) {
  if (!rect.IsEmpty()) drawer.FillRectangleGradient(rect, from, to, direction, mode);
}

// The first half and the rest of a rectangle split at its middle row
// (direction 2) or column (any other); the middle belongs to the first.
void SplitHalves(ZRect rect, bool rows, ZRect& first, ZRect& rest) {
  const int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (rows) {
    const int64_t m = (t + b) / 2;
    first = Rect(l, t, r, m);
    rest = Rect(l, m + 1, r, b);
  } else {
    const int64_t n = (l + r) / 2;
    first = Rect(l, t, n, b);
    rest = Rect(n + 1, t, r, b);
  }
}

bool HasBorder(const ZGeneratedRectangle& r) { return r.borderColor.Alpha() != 0; }
bool HasFill(const ZGeneratedRectangle& r) { return r.fillColor.Alpha() != 0; }

// The fill of every path: rect, moved in by the line width under a border.
void PaintPlainFill(ZDrawer& drawer, const ZGeneratedRectangle& r) {
  if (!HasFill(r)) return;
  const int64_t w = HasBorder(r) ? r.lineWidth : 0;
  const ZRect inner = Rect(int64_t{r.rect.left} + w, int64_t{r.rect.top} + w, int64_t{r.rect.right} - w,
                           int64_t{r.rect.bottom} - w);
  if (r.fillColor == r.fillColor2)
    FillIfAny(drawer, inner, r.fillColor, r.fillMode);
  else if (!inner.IsEmpty())
    drawer.FillRectangleGradientByType(inner, r.fillColor, r.fillColor2, static_cast<ZGradientType>(r.gradientType),
                                       r.fillMode);
}

// The border lines of the line types 3 to 8; false for any other type.
bool PaintLineBorders(ZDrawer& drawer, const ZGeneratedRectangle& r) {
  const int32_t w = r.lineWidth;
  switch (r.cornerType) {
    case kCornerRoundLeftLine: drawer.PaintSideBorders(r, w, true, false); return true;
    case kCornerRoundRightLine: drawer.PaintSideBorders(r, w, false, true); return true;
    case kCornerRoundLeftRightLine: drawer.PaintSideBorders(r, w, true, true); return true;
    case kCornerRoundTopLine: drawer.PaintTopBottomBorders(r, w, true, false); return true;
    case kCornerRoundBottomLine: drawer.PaintTopBottomBorders(r, w, false, true); return true;
    case kCornerRoundTopBottomLine: drawer.PaintTopBottomBorders(r, w, true, true); return true;
    default: return false;
  }
}

// The octagon of "Triangle" with a one-pixel outline.
void PaintThinOctagon(ZDrawer& drawer, const ZGeneratedRectangle& r) {
  const int64_t l = r.rect.left, t = r.rect.top, rr = r.rect.right, b = r.rect.bottom, k = r.cornerSize;
  ZPointArray points;
  points.Add(Point(l, t + k));
  points.Add(Point(l, b - k));
  points.Add(Point(l + k, b));
  points.Add(Point(rr - k, b));
  points.Add(Point(rr, b - k));
  points.Add(Point(rr, t + k));
  points.Add(Point(rr - k, t));
  points.Add(Point(l + k, t));
  if (HasFill(r)) drawer.FillPolygon(points, r.fillColor, r.fillMode, ZPoint{0, 0});
  if (HasBorder(r)) {
    points.Add(points[0]);
    drawer.PolyLine(points, ZPen{r.borderColor, 1, r.borderMode}, ZPoint{0, 0});
  }
}

// "Triangle" with 1 < w < k: an inner octagon, four bevelled corner
// quadrilaterals and the four straight bars between them. The points carry
// one-pixel differences between left and right and between top and bottom;
// they are the shape the styles were drawn against.
void PaintThickOctagon(ZDrawer& drawer, const ZGeneratedRectangle& r) {
  const int64_t l = r.rect.left, t = r.rect.top, rr = r.rect.right, b = r.rect.bottom, k = r.cornerSize,
                w = r.lineWidth;
  if (HasFill(r)) {
    ZPointArray points;
    points.Add(Point(l + w, t + k));
    points.Add(Point(l + w, b - k));
    points.Add(Point(l + k, b - w));
    points.Add(Point(rr - k, b - w));
    points.Add(Point(rr - w + 1, b - k));
    points.Add(Point(rr - w + 1, t + k));
    points.Add(Point(rr - k, t + w - 1));
    points.Add(Point(l + k, t + w - 1));
    drawer.FillPolygon(points, r.fillColor, r.fillMode, ZPoint{0, 0});
  }
  if (!HasBorder(r)) return;
  const ZPoint quads[4][4] = {
      {Point(l, t + k), Point(l + w, t + k), Point(l + k + 1, t + w), Point(l + k + 1, t)},
      {Point(l, b - k - 1), Point(l + w, b - k - 1), Point(l + k + 1, b - w), Point(l + k + 1, b)},
      {Point(rr, b - k - 1), Point(rr - w, b - k - 1), Point(rr - k, b - w), Point(rr - k, b)},
      {Point(rr, t + k), Point(rr - w, t + k), Point(rr - k, t + w), Point(rr - k, t)},
  };
  for (const auto& quad : quads) {
    ZPointArray corner;
    for (const ZPoint& p : quad) corner.Add(p);
    drawer.FillPolygon(corner, r.borderColor, r.borderMode, ZPoint{0, 0});
  }
  const int32_t inset = zpainter::Saturate(k + 1);
  drawer.PaintSideBorders(r, inset, true, true);
  drawer.PaintTopBottomBorders(r, inset, true, true);
}

// "Round exterior": a quarter disc of radius w in each corner square,
// centred one pixel beyond the square's inner corner, under a clip that is
// given back before the bars (and when an exception passes).
void PaintRoundExterior(ZDrawer& drawer, const ZGeneratedRectangle& r) {
  const int64_t l = r.rect.left, t = r.rect.top, rr = r.rect.right, b = r.rect.bottom, w = r.lineWidth;
  const ZRect squares[4] = {Rect(l, t, l + w - 1, t + w - 1), Rect(l, b - w + 1, l + w - 1, b),
                            Rect(rr - w + 1, b - w + 1, rr, b), Rect(rr - w + 1, t, rr, t + w - 1)};
  const ZPoint centres[4] = {Point(l + w, t + w), Point(l + w, b - w), Point(rr - w, b - w), Point(rr - w, t + w)};
  {
    ZClipGuard guard(drawer, squares[0], true);
    for (int i = 0; i < 4; ++i) {
      if (i > 0) guard.SetClipRect(squares[i], true);
      if (!guard.IsEmpty()) drawer.FillCircle(centres[i], r.lineWidth, r.borderColor, r.borderMode);
    }
  }
  drawer.PaintSideBorders(r, r.lineWidth, true, true);
  drawer.PaintTopBottomBorders(r, r.lineWidth, true, true);
}

// "Triangle exterior": the top and bottom bars row by row, each row one
// pixel wider per step outwards, then the side bars. Rows past the clip on
// both sides draw nothing, so the walk stops there: a border of any width
// costs at most two calls per visible row.
void PaintTriangleExterior(ZDrawer& drawer, const ZGeneratedRectangle& r) {
  const int64_t l = r.rect.left, t = r.rect.top, rr = r.rect.right, b = r.rect.bottom, w = r.lineWidth;
  const ZRect clip = drawer.GetClipRect();
  const int64_t belowTop = int64_t{clip.bottom} - t, aboveBottom = b - clip.top;
  const int64_t visible = clip.IsEmpty() ? 0 : (belowTop > aboveBottom ? belowTop : aboveBottom) + 1;
  const int64_t rows = w < visible ? w : visible;
  for (int64_t i = 0; i < rows; ++i) {
    const int64_t a = l + w - 1 - i;
    const int64_t c = rr - w + i;
    const int64_t x0 = a < c ? a : c;
    const int64_t x1 = a < c ? c : a;
    FillIfAny(drawer, Rect(x0, t + i, x1, t + i), r.borderColor, r.borderMode);
    FillIfAny(drawer, Rect(x0, b - i, x1, b - i), r.borderColor, r.borderMode);
  }
  drawer.PaintSideBorders(r, r.lineWidth, true, true);
}

}  // namespace

void ZDrawer::FillRectangleGradientByType(ZRect rect, ZColor color1, ZColor color2, ZGradientType type,
                                          ZDrawMode mode) {
  ZRect first, rest;
  switch (type) {
    case kGradientVertical: GradientIfAny(*this, rect, color1, color2, 2, mode); return;
    case kGradientVerticalInverted: GradientIfAny(*this, rect, color2, color1, 2, mode); return;
    case kGradientHorizontal: GradientIfAny(*this, rect, color1, color2, 1, mode); return;
    case kGradientHorizontalInverted: GradientIfAny(*this, rect, color2, color1, 1, mode); return;
    case kGradientVerticalDouble:
    case kGradientVerticalDoubleInverted:
    case kGradientHorizontalDouble:
    case kGradientHorizontalDoubleInverted: break;
    default: return;
  }
  const bool vertical = type == kGradientVerticalDouble || type == kGradientVerticalDoubleInverted;
  const bool inverted = type == kGradientVerticalDoubleInverted || type == kGradientHorizontalDoubleInverted;
  const ZColor edge = inverted ? color2 : color1;
  const ZColor middle = inverted ? color1 : color2;
  const int32_t direction = vertical ? 2 : 1;
  if (rect.IsEmpty()) return;
  SplitHalves(rect, vertical, first, rest);
  GradientIfAny(*this, first, edge, middle, direction, mode);
  GradientIfAny(*this, rest, middle, edge, direction, mode);
}

void ZDrawer::FillRectangleMirroredGradient(ZRect rect, ZColor edgeColor, ZColor middleColor, int32_t direction,
                                            ZDrawMode mode) {
  if (rect.IsEmpty()) return;
  ZRect first, rest;
  SplitHalves(rect, direction == 2, first, rest);
  GradientIfAny(*this, first, edgeColor, middleColor, direction, mode);
  GradientIfAny(*this, rest, middleColor, edgeColor, direction, mode);
}

void ZDrawer::PaintSideBorders(const ZGeneratedRectangle& r, int32_t inset, bool left, bool right) {
  const int64_t l = r.rect.left, t = r.rect.top, rr = r.rect.right, b = r.rect.bottom, w = r.lineWidth, a = inset;
  if (left) FillIfAny(*this, Rect(l, t + a, l + w - 1, b - a), r.borderColor, r.borderMode);
  if (right) FillIfAny(*this, Rect(rr - w + 1, t + a, rr, b - a), r.borderColor, r.borderMode);
}

void ZDrawer::PaintTopBottomBorders(const ZGeneratedRectangle& r, int32_t inset, bool top, bool bottom) {
  const int64_t l = r.rect.left, t = r.rect.top, rr = r.rect.right, b = r.rect.bottom, w = r.lineWidth, a = inset;
  if (top) FillIfAny(*this, Rect(l + a, t, rr - a, t + w - 1), r.borderColor, r.borderMode);
  if (bottom) FillIfAny(*this, Rect(l + a, b - w + 1, rr - a, b), r.borderColor, r.borderMode);
}

void ZDrawer::PaintGeneratedRectangle(const ZGeneratedRectangle& r) {
  const bool border = HasBorder(r);
  if (!border && !HasFill(r)) return;
  const int32_t type = r.cornerType;
  const int64_t w = r.lineWidth;
  const int64_t k = r.cornerSize;
  const int64_t s = type == kCornerRound || type == kCornerTriangle ? k : w - 1;

  if (type == kCornerNormal || s <= 0) {
    PaintPlainFill(*this, r);
    if (!border || PaintLineBorders(*this, r)) return;
    if (w <= 1) {
      Rectangle(r.rect, r.borderColor, r.borderMode);
    } else {
      PaintSideBorders(r, 0, true, true);
      PaintTopBottomBorders(r, r.lineWidth, true, true);
    }
    return;
  }

  if (type == kCornerRound) {
    if (HasFill(r)) FillRoundRectangle(r.rect, r.cornerSize, r.fillColor, r.fillMode);
    if (border) RoundRectangle(r.rect, r.cornerSize, r.borderColor, r.borderMode);
    return;
  }
  if (type == kCornerTriangle && w < k) {
    if (w <= 1)
      PaintThinOctagon(*this, r);
    else
      PaintThickOctagon(*this, r);
    return;
  }

  // Every other shaped type (w >= 2 here), and "Triangle" with w >= k.
  PaintPlainFill(*this, r);
  if (!border) return;
  if (type == kCornerRoundExterior)
    PaintRoundExterior(*this, r);
  else if (type == kCornerTriangleExterior)
    PaintTriangleExterior(*this, r);
  else
    PaintLineBorders(*this, r);
}
