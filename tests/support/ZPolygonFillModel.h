// A reference for the filled polygons, written row by row from the rule:
// each edge's x on the row from its end points, the half weights at the
// end rows, spans closed where the winding sum returns to 0, columns
// ceil(left) .. floor(right) with at least the start pixel, cut to the
// clip as they are found (a span that ends left of it paints nothing and
// moves the next start only to its own start). It keeps no active list,
// does not sort the edges and looks at the clip's rows alone; positions
// are 64-bit, so nothing is clamped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/ZBitmap.h"
#include "tests/support/ZDrawModeModel.h"

namespace ZPolygonFillModel {

struct Pos {
  int64_t x, y;
};

struct RefEdge {
  int64_t x0, y0, x1, y1;
  int dir;
};

// Fractional points moved by an integer offset, truncated toward zero.
inline std::vector<Pos> Truncated(const std::vector<ZPointF>& points, ZPoint offset = {}) {
  std::vector<Pos> out;
  for (const ZPointF& p : points)
    out.push_back({static_cast<int64_t>(static_cast<double>(offset.x) + p.x),
                   static_cast<int64_t>(static_cast<double>(offset.y) + p.y)});
  return out;
}

inline int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The painted columns of row y inside [left, right].
inline std::vector<int64_t> RefRow(const std::vector<RefEdge>& edges, int64_t y, int64_t left, int64_t right) {
  struct Crossing {
    int64_t x;     // 16.16
    size_t index;  // the edge's place in the list: equal x keep it
    int weight;
    bool operator<(const Crossing& o) const { return x != o.x ? x < o.x : index < o.index; }
  };
  std::vector<Crossing> crossing;
  for (size_t i = 0; i < edges.size(); ++i) {
    const RefEdge& e = edges[i];
    if (y < e.y0 || y > e.y1) continue;
    const int64_t x = e.x0 * 65536 + (e.x1 - e.x0) * (y - e.y0) * 65536 / (e.y1 - e.y0);
    crossing.push_back({x, i, (y == e.y0 || y == e.y1) ? e.dir : 2 * e.dir});
  }
  std::sort(crossing.begin(), crossing.end());
  std::vector<int64_t> columns;
  int64_t nextStart = left;
  for (size_t i = 0; i < crossing.size();) {
    const int64_t start = std::max(nextStart, FloorDiv(crossing[i].x + 65535, 65536));
    if (start > right) break;
    int sum = crossing[i].weight;
    size_t k = i + 1;
    while (k < crossing.size() && (sum += crossing[k].weight) != 0) ++k;
    if (k >= crossing.size()) break;
    const int64_t end = FloorDiv(crossing[k].x, 65536);
    i = k + 1;
    if (end < left) {
      nextStart = start;
      continue;
    }
    const int64_t last = std::max(start, std::min(end, right));
    for (int64_t c = start; c <= last; ++c) columns.push_back(c);
    nextStart = last + 1;
  }
  return columns;
}

inline std::vector<RefEdge> RefEdges(const std::vector<Pos>& p) {
  std::vector<RefEdge> edges;
  for (size_t i = 0; i < p.size(); ++i) {
    const Pos a = p[(i + p.size() - 1) % p.size()], b = p[i];
    if (a.y == b.y) continue;
    if (a.y < b.y)
      edges.push_back({a.x, a.y, b.x, b.y, 1});
    else
      edges.push_back({b.x, b.y, a.x, a.y, -1});
  }
  return edges;
}

// The pixels of the polygon inside the clip, row by row.
inline std::vector<std::pair<int32_t, int32_t>> RefCovered(const ZRect& clip, const std::vector<Pos>& p) {
  const std::vector<RefEdge> edges = RefEdges(p);
  std::vector<std::pair<int32_t, int32_t>> covered;
  for (int64_t y = clip.top; y <= clip.bottom; ++y)
    for (int64_t x : RefRow(edges, y, clip.left, clip.right))
      covered.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  return covered;
}

// Each of the pixels combined once with the colour in the mode.
inline void RefPaint(ZBitmap& b, const std::vector<std::pair<int32_t, int32_t>>& covered, int mode, ZColor colour) {
  for (const auto& [x, y] : covered)
    b.SetPixel(
        x, y,
        mode == kDrawCopy ? colour.Word() : ZDrawModeModel::Pixel(mode, b.Pixel(x, y), colour.Word(), colour.Alpha()));
}

// Every pixel of the polygon inside the target's clip, combined once.
inline void RefFill(ZBitmap& b, const std::vector<Pos>& p, int mode, ZColor colour) {
  RefPaint(b, RefCovered(b.GetClip(), p), mode, colour);
}

}  // namespace ZPolygonFillModel
