// The side-chain equalizer's response drawn on its graph view: one point
// per pixel column of the repainted part of the plot, the gain clamped to
// the displayed range +-R, filled towards the baseline and outlined.
//
// EqShapeGraphCurve puts the response (EqShapeGraph, one channel) on a
// graph: X log10 20 .. log10 20000 (log10 Hz), Y -R .. +R (dB), following
// the view's zoom on both axes by default. The pixel transform is the
// graph's mapping (ZGraph::UpdateMapping): column = (x + offsetX) x
// xPixelsPerUnit + originX, row = (v + offsetY) x yPixelsPerUnit + originY.
// R is the equalizer's DisplayRange, 24 dB when it is null (or not a
// positive finite number).
//
// EqShapeGraphPlot paints it: only the columns inside the drawer's clip are
// evaluated, and the point list is kept from paint to paint. A "Complex
// division by zero." of the response ends the paint (clip restored) and
// goes on to the caller. User-interface thread.
#pragma once

#include <cstdint>

#include "analysis/EqShapeGraph.h"
#include "gui/ZGraph.h"

class EqShapeGraphCurve : public EqShapeGraph, public ZGraph {
 public:
  EqShapeGraphCurve(ZSideChainEqBase* model, int32_t channel);

  void UpdateMapping(const ZGraphView& view) override;
  void GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const override;
  // The gain range shown, R.
  double DisplayedRange() const;

  ZPointFArray Points;  // the curve of the last paint, in pixels
  float LineOpacity = 1.0f;  // on the graph's alpha; the outline skipped at 1e-10 or less
  int32_t LineWidth = 2;     // unscaled pixels; 2 and more follow the drawer's scale
  float FillOpacity = 0.4f;  // on the graph's alpha; the fill skipped at 1e-10 or less
  double Baseline = 0.0;     // dB the curve is filled towards
};

class EqShapeGraphPlot : public EqShapeGraphCurve {
 public:
  using EqShapeGraphCurve::EqShapeGraphCurve;
  void Paint(ZGraphView& view, ZDrawer& drawer) override;
};
