// A draggable position line: a marker graph bound to a number of its
// owner (0..1 of the view's visible range). A press in the plot moves the
// line to the pointer and starts a drag; each move of the pressing pointer
// moves it again. Every move writes the bound number, repaints the view
// and fires Changed at once. User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/graphedit/ZMarkerGraph.h"

class ZPositionMarkerGraph;

struct ZPositionMarkerChange {
  ZPendingEventList* list;
  ZPositionMarkerGraph* sender;
};

class ZPositionMarkerGraph : public ZMarkerGraph {
 public:
  ZPositionMarkerGraph();

  bool OnEvent(ZGraphView& view, const ZControlEvent& event) override;
  int32_t GetCursorAt(ZGraphView& view, ZPoint point) override;

  // The bound number (Bound is the read side of the same pointer).
  double* Position = nullptr;
  int32_t DragPointer = -1;
  ZEvent<ZPositionMarkerChange> Changed;
};
