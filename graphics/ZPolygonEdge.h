// One non-horizontal edge of a filled outline, as the triangle and polygon
// fills hand it to the span fills (ZSpanFillLoops.h), and the list that
// carries the edges.
//
// x is the edge's x on the row being filled in 16.16 fixed point; the
// builder sets x0 << 16 and the span fill rewrites it in its own copies.
// (x0, y0) is the upper end (the edge's first row), (x1, y1) the lower end
// (its last row, y1 > y0). dir is +1 when the outline, followed in the
// order of its points, runs down the edge, -1 when it runs up.
//
// Range: x0 and x1 in -32768..32767 (x holds x0 << 16 in 32 bits), y0 and
// y1 in -2^30..2^30, so every product of the fill's per-row x stays inside
// 64 bits. The builders clamp positions into this range.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZPolygonEdge {
  int32_t x;
  int32_t x0;
  int32_t y0;
  int32_t x1;
  int32_t y1;
  int32_t dir;
};
static_assert(sizeof(ZPolygonEdge) == 24, "six int32 fields, no padding");

// Room for 32 edges in place (768 bytes on the caller's stack), so the
// small outlines that styles and controls fill every frame (corners,
// arrows, markers) allocate nothing; longer lists grow on the heap.
using ZPolygonEdgeList = ZAlignedArray<ZPolygonEdge, 32>;

// The fixed-point range the edges can hold.
inline constexpr int32_t kPolygonMinX = -32768;
inline constexpr int32_t kPolygonMaxX = 32767;
inline constexpr int32_t kPolygonMinY = -(int32_t{1} << 30);
inline constexpr int32_t kPolygonMaxY = int32_t{1} << 30;
