// The edge lists of the filled triangles and polygons: the closed outline
// through the points (after the last point back to the first), one record
// a side that is not horizontal, upper end first, in the order of the
// sides from the closing one (last point to point 0) on.
//
// Positions: integer points are moved by the offset; fractional ones get
// the offset added as doubles and are truncated toward zero, so they fill
// what the integer overload fills for the truncated positions. A position
// outside the edges' fixed-point range (ZPolygonEdge.h) is clamped into it
// first; nothing changes where no point needed it. A fractional point that
// is not a finite number makes the whole polygon draw nothing.
//
// Cost: one pass over the points; the list grows by powers of two, at most
// one record a point. A failed growth raises.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"
#include "graphics/ZPolygonEdge.h"

// Appends the edges of the outline through n points moved by offset.
void BuildPolygonEdges(const ZPoint* points, int32_t n, ZPoint offset, ZPolygonEdgeList& edges);
// The same for fractional points; false, with nothing appended, when a
// coordinate is not finite.
bool BuildPolygonEdges(const ZPointF* points, int32_t n, ZPoint offset, ZPolygonEdgeList& edges);
