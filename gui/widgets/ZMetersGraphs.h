// The two kinds of graph the meters put into their time-graph editor:
//
//   ZMetersPositionGraph  the write position of a static time graph: a
//                         bar of the drawer's line width (style metric 5,
//                         at least 1) ending at the position column,
//                         fading in from the left, over the plot's height.
//                         Its colour is the graph's drawing colour (style
//                         colour 1 or the own colour), alpha a; the bar
//                         goes from alpha 0 to ((a + 1) x 120) >> 8. The
//                         column counts from the plot's left edge.
//   ZMetersGuideGraph     a horizontal value marker bound to one of the
//                         meters' four guide levels: style colour 2, own
//                         colour without alpha (so the style's is used),
//                         opacity 0.9; dragging it moves the guide.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/ZGraph.h"
#include "gui/graphedit/ZValueMarkers.h"

class ZMetersPositionGraph : public ZGraph {
 public:
  ZMetersPositionGraph();

  void Paint(ZGraphView& view, ZDrawer& drawer) override;

  int32_t Column = 0;
};

class ZMetersGuideGraph : public ZHorizontalMarker {
 public:
  explicit ZMetersGuideGraph(double* level);
};
