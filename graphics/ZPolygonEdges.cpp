#include "graphics/ZPolygonEdges.h"

#include <cmath>

namespace {

int32_t EdgeClampX(int64_t x) {
  return static_cast<int32_t>(x < kPolygonMinX ? kPolygonMinX : (x > kPolygonMaxX ? kPolygonMaxX : x));
}
int32_t EdgeClampY(int64_t y) {
  return static_cast<int32_t>(y < kPolygonMinY ? kPolygonMinY : (y > kPolygonMaxY ? kPolygonMaxY : y));
}

// Clamped first, so the truncation is always defined; inside the range it
// is the plain truncation toward zero.
int32_t EdgeTruncate(double v, int32_t lo, int32_t hi) {
  const double c = v < lo ? lo : (v > hi ? hi : v);
  return static_cast<int32_t>(c);
}

void AddPolygonSide(ZPoint prev, ZPoint cur, ZPolygonEdgeList& edges) {
  if (prev.y == cur.y) return;
  const bool down = prev.y < cur.y;
  const ZPoint top = down ? prev : cur;
  const ZPoint bottom = down ? cur : prev;
  edges.Add(ZPolygonEdge{top.x * 65536, top.x, top.y, bottom.x, bottom.y, down ? 1 : -1});
}

template <typename Position>
void AddPolygonSides(int32_t n, ZPolygonEdgeList& edges, Position position) {
  if (n <= 0) return;
  ZPoint prev = position(n - 1);
  for (int32_t i = 0; i < n; ++i) {
    const ZPoint cur = position(i);
    AddPolygonSide(prev, cur, edges);
    prev = cur;
  }
}

}  // namespace

void BuildPolygonEdges(const ZPoint* points, int32_t n, ZPoint offset, ZPolygonEdgeList& edges) {
  AddPolygonSides(n, edges, [&](int32_t i) {
    return ZPoint{EdgeClampX(int64_t{offset.x} + points[i].x), EdgeClampY(int64_t{offset.y} + points[i].y)};
  });
}

bool BuildPolygonEdges(const ZPointF* points, int32_t n, ZPoint offset, ZPolygonEdgeList& edges) {
  for (int32_t i = 0; i < n; ++i)
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
  const double ox = offset.x, oy = offset.y;
  AddPolygonSides(n, edges, [&](int32_t i) {
    return ZPoint{EdgeTruncate(ox + points[i].x, kPolygonMinX, kPolygonMaxX),
                  EdgeTruncate(oy + points[i].y, kPolygonMinY, kPolygonMaxY)};
  });
  return true;
}
