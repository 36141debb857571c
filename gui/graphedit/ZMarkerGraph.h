// A vertical marker line across a graph view's plot at one x position of
// the view's visible range (its horizontal zoom, 0..1), optionally widened
// by fainter side lines: side line j (1 .. fade count - 1) at alpha / (j +
// 1). Owners embed it, set Value or bind it to a number of their own, and
// may listen to PaintEvent, fired at the start of every paint (also when
// nothing is drawn), to update the value just in time.
//
// A value outside the visible range is not drawn (its limits are); with
// MarkerCount 0 nothing is. WholePixels draws whole-pixel lines at the
// rounded position; ScaledWidth makes the marker line 3 scaled pixels.
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZGraph.h"

class ZMarkerGraph;

struct ZMarkerGraphPaint {
  ZPendingEventList* list;
  ZMarkerGraph* sender;
};

class ZMarkerGraph : public ZGraph {
 public:
  void Paint(ZGraphView& view, ZDrawer& drawer) override;
  double Shown() const { return Bound != nullptr ? *Bound : Value; }

  double Value = 0.0;
  const double* Bound = nullptr;
  int32_t LeftFades = 0;
  int32_t RightFades = 0;
  int32_t MarkerCount = 0;  // 0 or 1
  ZEvent<ZMarkerGraphPaint> PaintEvent;
  bool WholePixels = false;
  bool ScaledWidth = false;
};
