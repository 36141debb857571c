#include "params/ZCurveGraph.h"

#include "gui/ZNumberFormatter.h"

// A curve is painted only, in style colour 0, and keeps to its own range
// unless its owner makes it follow the zoom.
ZCurveGraph::ZCurveGraph() {
  flags = kVisible;
  styleColorIndex = 0;
  ownColor = ZColor(0x00FFFFFFu);
}

ZCurveGraph::~ZCurveGraph() = default;

void ZDecibelCurveGraph::ValueText(ZString& out, const ZNumberFormatter& formatter, double x) const {
  formatter.Format(out, x);
}
