#include "params/ZCurveGraph.h"

#include "gui/ZNumberFormatter.h"

ZCurveGraph::ZCurveGraph() { ownColor = ZColor(0x00FFFFFFu); }

ZCurveGraph::~ZCurveGraph() = default;

void ZDecibelCurveGraph::ValueText(ZString& out, const ZNumberFormatter& formatter, double x) const {
  formatter.Format(out, x);
}
