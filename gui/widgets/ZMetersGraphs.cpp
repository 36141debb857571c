/*
 * Draws a fading bar at the write column and sets up the look of the guide markers.
 */
#include "gui/widgets/ZMetersGraphs.h"

#include <algorithm>

namespace {
constexpr int32_t kLineWidthMetric = 5;
}

ZMetersPositionGraph::ZMetersPositionGraph() {
  // Painted only; never hit by the pointer.
  flags = kVisible | kDefaultBit;
}

void ZMetersPositionGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  const ZRect& plot = view.plot;
  if (plot.IsEmpty()) return;
  const ZRect area = ZRect::Intersect(plot, drawer.GetClipRect());
  if (area.IsEmpty()) return;
  // At Column 0 the bar lies wholly left of the plot, so the clip leaves nothing of it.
  ZClipGuard clip(drawer, area, false);
  ZColor colour = GetDrawColor(view, drawer);
  const int32_t a = std::max<int32_t>(1, colour.Alpha());
  ZColor from = colour, to = colour;
  from.SetAlpha(0);
  // Alpha 255 gives (256 x 120) >> 8 = 120, and alpha 127 gives 60.
  to.SetAlpha(static_cast<uint8_t>(((a + 1) * 120) >> 8));
  const int32_t width = std::max(1, drawer.GetMetric(kLineWidthMetric));
  const int32_t x = plot.left + Column;
  drawer.FillRectangleGradient(ZRect{x - width, plot.top, x, plot.bottom}, from, to, 1, kDrawAlphaBlend);
}

ZMetersGuideGraph::ZMetersGuideGraph(double* level) {
  styleColorIndex = 2;
  ownColor = ZColor(0x00FFFFFFu);
  alphaFactor = 0.9f;
  // The pointer is kept, not the number, so the level must outlive this graph.
  Value = level;
}
