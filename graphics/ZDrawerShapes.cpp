// The filled shapes, point lists and single pixels of the software drawer
// (slots 39 to 47 but the circles).
//
// Triangles and polygons build an edge list (ZPolygonEdges.h) and hand it
// to the span fill of their mode (ZSpanFillLoops.h); the list is local to
// the call and freed on every exit.
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZPolygonEdges.h"
#include "graphics/ZSpanFillLoops.h"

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
