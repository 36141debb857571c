// What a graph needs of the graph view that shows it: the plot rectangle,
// the view's zoom and the list of its graphs.
//
//   plot         the inner rectangle the graphs map onto, edges inclusive
//   zoomX/Y      each a start and an end fraction of a graph's range; a
//                graph follows them only when its flags say so; a null
//                pointer reads as no zoom (start 0, end 1)
//   AddGraph     takes the graph into the view's list (the view sets the
//                graph's view pointer; the first graph receives the view's
//                ranges); flag as the view defines it
//   RemoveGraph  takes it out again (a graph's destructor calls it)
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

class ZGraph;

class ZGraphView {
 public:
  virtual void AddGraph(ZGraph* graph, int32_t flag) = 0;
  virtual void RemoveGraph(ZGraph* graph) = 0;

  ZRect plot;
  const double* zoomXStart = nullptr;
  const double* zoomXEnd = nullptr;
  const double* zoomYStart = nullptr;
  const double* zoomYEnd = nullptr;

 protected:
  ZGraphView() = default;
  ~ZGraphView() = default;
};
