// The span fills, one per draw mode: they stand for the loops named
// ZBitmap::FillSpansAlphaBlend ... ZBitmap::FillSpansDarkenByContrast that
// the triangle, polygon and graph fills hand their edge lists to.
//
// A fill sorts the list in place, stably, by (y0, x, x1, x0) and walks the
// rows from the first edge's y0 down, keeping the edges that cross the row
// in x order (stable, so at equal x the edges already active stay ahead).
// An edge is active on its rows y0 through y1 and its x on row y is
// x0 << 16 + ((x1 - x0) * (y - y0) << 16) / (y1 - y0), the product and the
// truncated quotient in 64 bits, recomputed from the end points on every
// row. The walk ends after the clip's bottom row or at the first row
// without an active edge.
//
// Spans of a row (non-zero winding): an edge weighs dir on its first and
// its last row and 2 * dir between them; a span runs from an edge to the
// edge at which the running sum of weights returns to 0, columns
// max(ceil(left x), clip left, the column after the row's last span)
// through min(floor(right x), clip right), at least its start column. So
// every pixel is combined at most once a call, outline pixels included.
// A list whose sum never returns to 0 paints nothing more on that row.
// Each pixel gets the mode's solid form at weight 255 (A = the colour's
// alpha); Copy writes the colour word, alpha included.
//
// Rows above the clip top are not walked: the fill starts at the clip top
// in one step, with the edges that cross it activated at their x for that
// row, which paints what a walk from the polygon's own top paints, so a
// point far above the clip costs nothing but its edges.
//
// Edges must lie in the range of ZPolygonEdge.h. A palette-mode target is
// left alone.
//
// Cost: one 64-bit division per active edge and row, a stable sort of the
// active list per row (insertion while short, merge sort beyond); the
// edge sort's scratch lives on the stack up to 8533 edges and on the heap
// beyond, and the active list holds 32 edges in place, growing and
// shrinking by powers of two past that. These
// are the only allocations; one that fails raises (the list is freed on
// the way out).
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZPolygonEdge.h"

class ZBitmap;

using ZFillSpansLoop = void (*)(ZBitmap& target, ZPolygonEdgeList& edges, const ZColor* color);

// The fill of a mode 1 to 26; null for any other value.
ZFillSpansLoop FillSpansLoopOf(int32_t mode);
