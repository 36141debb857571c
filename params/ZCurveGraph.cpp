/*
 * Gives a curve graph its drawing defaults, returns the drag bounds to the full axis ranges at
 * every mapping update, and leaves value texts to the formatter.
 */
#include "params/ZCurveGraph.h"

#include "gui/ZNumberFormatter.h"

ZCurveGraph::ZCurveGraph() {
  styleColorIndex = 1;
  ownColor = ZColor(0x00FFFFFFu);
  alphaFactor = 0.9f;
  flags = kDefaultFlags;
}

ZCurveGraph::~ZCurveGraph() = default;

void ZCurveGraph::UpdateMapping(const ZGraphView& view) {
  ZGraph::UpdateMapping(view);
  ClampX[0] = x0;
  ClampX[1] = x1;
  ClampY[0] = y0;
  ClampY[1] = y1;
}

void ZDecibelCurveGraph::ValueText(ZString& out, const ZNumberFormatter& formatter, double x) const {
  formatter.Format(out, x);
}
