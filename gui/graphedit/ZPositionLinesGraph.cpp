/*
 * Draws one vertical line over the plot's full height for each entry of Positions, after the
 * constructor has cleared the interactive flag.
 */
#include "gui/graphedit/ZPositionLinesGraph.h"

#include <cmath>
#include <cstdint>

#include "graphics/ZDrawer.h"

ZPositionLinesGraph::ZPositionLinesGraph() { flags &= static_cast<uint8_t>(~kInteractive); }

void ZPositionLinesGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  if (Positions.empty()) return;
  ZPen pen;
  pen.color = GetDrawColor(view, drawer);
  pen.width = 1;
  const ZRect& p = view.plot;
  for (const double at : Positions) {
    const double x = mapping.MapX(at);
    // Negated so that a NaN is skipped too.
    if (!(x >= p.left && x <= p.right)) continue;
    const auto column = static_cast<int32_t>(std::lround(x));
    drawer.Line(ZPoint{column, p.top}, ZPoint{column, p.bottom}, pen);
  }
}
