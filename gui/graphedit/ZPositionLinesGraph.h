// Vertical lines across a graph view's plot at given X positions, in the
// graph's data range (x0..x1, 0..1 unless set: fractions of the view's
// range), mapped as the view maps its graphs (with its zoom). Not
// interactive: it only shows where things are. Positions outside the
// visible part of the plot are not drawn; with none, nothing is. Drawn in
// the graph's colour times its alpha factor (the envelope editor window
// makes its one at half opacity). User-interface thread.
#pragma once

#include <vector>

#include "gui/ZGraph.h"

class ZPositionLinesGraph : public ZGraph {
 public:
  ZPositionLinesGraph();

  void Paint(ZGraphView& view, ZDrawer& drawer) override;

  std::vector<double> Positions;
};
