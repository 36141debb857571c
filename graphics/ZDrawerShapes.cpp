// The filled shapes, point lists and single pixels of the software drawer
// (slots 39 to 47 but the circles).
//
// Triangles and polygons build an edge list (ZPolygonEdges.h) and hand it
// to the span fill of their mode (ZSpanFillLoops.h); the list is local to
// the call and freed on every exit. Polylines walk their points and hand
// each segment to the line loop of the pen's mode, chosen once a call:
// integer points skip a point equal to the last one drawn to, fractional
// points one that lies less than 1e-10 from it in both coordinates, and
// the target's pen of the kind (penX/penY, penF) follows the caller's
// points, not the clipped ones. A fractional point that is not finite is
// skipped like a repeated one, as LineToF keeps its pen for one.
//
// The graphs close their curve in the caller's own array (the interface
// passes it const; the drawer borrows it for the call, so it must not be
// a const object): they append the closing points under the array's
// growth rule, fill through the fractional FillPolygon of this drawer as
// the interface reaches it, and set the count back, which puts the
// capacity on the rule's value for it. A failed growth raises inside the
// slot's guard; the array keeps its former count and elements.
#include <cmath>
#include <cstdint>

#include "graphics/ZAntialiasedLineLoops.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZLineLoops.h"
#include "graphics/ZPolygonEdges.h"
#include "graphics/ZSpanFillLoops.h"

namespace {

// 32-bit addition that wraps rather than overflows.
int32_t ShapeWrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Appends the first count points of source in reverse order;
// source may be outline itself, since the storage grows once, up front,
// and each element is read by index from the storage of the moment.
void AppendReversed(ZPointFArray& outline, const ZPointFArray& source, int32_t count) {
  const int32_t wanted = zarray::TargetCapacity(outline.Count() + count, ZPointFArray::kInline);
  if (outline.Capacity() < wanted) outline.SetCapacity(wanted);
  for (int32_t k = count - 1; k >= 0; --k) outline.Add(source[k]);
}

// Runs fill on outline extended by extend, and sets its count back on
// every way out.
template <typename Extend, typename Fill>
void WithClosedOutline(ZPointFArray& outline, Extend extend, Fill fill) {
  const int32_t n = outline.Count();
  try {
    extend();
    fill();
  } catch (...) {
    outline.SetCount(n);
    throw;
  }
  outline.SetCount(n);
}

}  // namespace

// --- filled triangles and polygons

void ZDrawerToZBitmap::FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) {
  const ZFillSpansLoop fill = FillSpansLoopOf(mode);
  if (fill == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::FillTriangle", [&] {
    const ZPoint corners[3] = {a, b, c};
    ZPolygonEdgeList edges;
    BuildPolygonEdges(corners, 3, ZPoint{}, edges);
    fill(*target_, edges, &color);
  });
}

void ZDrawerToZBitmap::FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) {
  const ZFillSpansLoop fill = FillSpansLoopOf(mode);
  if (fill == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::FillPolygon", [&] {
    ZPolygonEdgeList edges;
    BuildPolygonEdges(points.Data(), points.Count(), origin, edges);
    fill(*target_, edges, &color);
  });
}

void ZDrawerToZBitmap::FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) {
  const ZFillSpansLoop fill = FillSpansLoopOf(mode);
  if (fill == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::FillPolygon", [&] {
    ZPolygonEdgeList edges;
    if (BuildPolygonEdges(points.Data(), points.Count(), origin, edges)) fill(*target_, edges, &color);
  });
}

// --- polylines

void ZDrawerToZBitmap::PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) {
  const ZDrawLineLoop line = DrawLineLoopOf(pen.mode);
  if (line == nullptr || target_ == nullptr || points.Count() < 2) return;
  RunDrawingSlot("ZDrawerToZBitmap::PolyLine", [&] {
    ZBitmap& target = *target_;
    ZPoint prev{ShapeWrappingAdd(origin.x, points[0].x), ShapeWrappingAdd(origin.y, points[0].y)};
    target.penX = prev.x;
    target.penY = prev.y;
    for (int32_t i = 1; i < points.Count(); ++i) {
      const ZPoint p{ShapeWrappingAdd(origin.x, points[i].x), ShapeWrappingAdd(origin.y, points[i].y)};
      if (p == prev) continue;
      line(target, prev, p, &pen.color);
      target.penX = p.x;
      target.penY = p.y;
      prev = p;
    }
  });
}

void ZDrawerToZBitmap::PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) {
  const ZAntialiasedSegmentLoop line = AntialiasedSegmentLoopOf(pen.mode);
  if (line == nullptr || target_ == nullptr || points.Count() < 2) return;
  RunDrawingSlot("ZDrawerToZBitmap::PolyLineF", [&] {
    ZBitmap& target = *target_;
    const double ox = origin.x, oy = origin.y;
    ZPointF a{ox + points[0].x, oy + points[0].y};
    target.penF = a;
    for (int32_t i = 1; i < points.Count(); ++i) {
      const ZPointF b{ox + points[i].x, oy + points[i].y};
      if (!std::isfinite(b.x) || !std::isfinite(b.y)) continue;
      if (!(std::fabs(a.x - b.x) >= 1e-10 || std::fabs(a.y - b.y) >= 1e-10)) continue;
      ZPointF from = a, to = b;  // the segment loop clips its own copies
      line(target, from, to, pen.color);
      target.penF = b;
      a = b;
    }
  });
}

void ZDrawerToZBitmap::PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) {
  PolyLineF(points, pen, origin);
}

// --- graphs

void ZDrawerToZBitmap::PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor /*color2*/,
                                            ZDrawMode mode, ZPoint origin) {
  RunDrawingSlot("ZDrawerToZBitmap::PaintHorizontalGraph", [&] {
    ZPointFArray& outline = const_cast<ZPointFArray&>(points);
    const int32_t n = outline.Count();
    if (n < 2) return;
    const double base = baseY;
    WithClosedOutline(
        outline,
        [&] {
          const double firstX = outline[0].x;
          outline.Add(ZPointF{outline[n - 1].x, base});
          outline.Add(ZPointF{firstX, base});
        },
        [&] { FillPolygon(static_cast<const ZPointFArray&>(outline), color1, mode, origin); });
  });
}

void ZDrawerToZBitmap::PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color,
                                                    ZDrawMode mode, ZPoint origin) {
  RunDrawingSlot("ZDrawerToZBitmap::PaintHorizontalIntervalGraph", [&] {
    ZPointFArray& outline = const_cast<ZPointFArray&>(first);
    if (outline.Count() < 2) return;
    const int32_t m = second.Count();
    WithClosedOutline(
        outline, [&] { AppendReversed(outline, second, m); },
        [&] { FillPolygon(static_cast<const ZPointFArray&>(outline), color, mode, origin); });
  });
}

// --- one pixel

void ZDrawerToZBitmap::SetPixel(ZPoint point, ZColor color) {
  if (target_ == nullptr || target_->Pixels() == nullptr || !target_->GetClip().Contains(point.x, point.y)) return;
  target_->SetPixel(point.x, point.y, color.Word());
  target_->SetChanged();
}
