/*
 * Draws an equalizer channel's response as a filled curve, one point per pixel column of the area
 * being repainted. The displayed range is read from the model at each paint and compared with the
 * mapping, so the axis and the clamping of the values agree. Columns become log frequencies
 * through the inverse of the mapping, and the clamped gains become rows through its forward form.
 */
#include "analysis/display/EqShapeGraphPlot.h"

#include <algorithm>
#include <cmath>

#include "analysis/ZSideChainEqBase.h"
#include "analysis/display/ZFilledCurve.h"
#include "graphics/ZClipGuard.h"

namespace {

constexpr double kDefaultRange = 24.0;

}  // namespace

EqShapeGraphCurve::EqShapeGraphCurve(ZSideChainEqBase* model, int32_t channel) : EqShapeGraph(model, channel) {
  styleColorIndex = 1;
  ownColor = ZColor(0x00FFFFFFu);
  alphaFactor = 1.0f;
  flags |= kFollowZoomX | kFollowZoomY;
  x0 = ZSideChainEqBase::kMinX;
  x1 = ZSideChainEqBase::kMaxX;
  y0 = -kDefaultRange;
  y1 = kDefaultRange;
}

double EqShapeGraphCurve::DisplayedRange() const {
  const double* range = Model != nullptr ? Model->DisplayRange : nullptr;
  // Written as a negated comparison so that NaN falls back to the default along with zero and
  // negatives.
  if (range == nullptr || !(*range > 0.0) || !std::isfinite(*range)) return kDefaultRange;
  return *range;
}

void EqShapeGraphCurve::GetDefaultRange(double& rangeX0, double& rangeX1, double& rangeY0, double& rangeY1) const {
  rangeX0 = ZSideChainEqBase::kMinX;
  rangeX1 = ZSideChainEqBase::kMaxX;
  rangeY1 = DisplayedRange();
  rangeY0 = -rangeY1;
}

void EqShapeGraphCurve::UpdateMapping(const ZGraphView& view) {
  GetDefaultRange(x0, x1, y0, y1);
  ZGraph::UpdateMapping(view);
}

void EqShapeGraphPlot::Paint(ZGraphView& view, ZDrawer& drawer) {
  const ZRect area = ZRect::Intersect(view.plot, drawer.GetClipRect());
  if (area.IsEmpty()) return;
  ZClipGuard clip(drawer, area, false);
  Refresh();
  const double r = DisplayedRange();
  // A range changed by its owner since the last layout maps at once.
  if (mapping.y1 != r || mapping.y0 != -r) UpdateMapping(view);
  const ZColor colour = GetDrawColor(view, drawer);

  // Both edges are inclusive: columns 10 to 12 make three points.
  const int32_t columns = area.right - area.left + 1;
  Points.SetCount(columns);
  for (int32_t i = 0; i < columns; ++i) {
    const int32_t c = area.left + i;
    const double x = (c - mapping.originX) * mapping.xUnitsPerPixel - mapping.offsetX;
    // With R = 24 a gain of 30 dB is drawn at 24, along the plot's edge.
    const double v = std::max(std::min(ResponseDb(x), r), -r);
    Points[i] = ZPointF{static_cast<double>(c), (v + mapping.offsetY) * mapping.yPixelsPerUnit + mapping.originY};
  }
  const auto base =
      static_cast<int32_t>(std::rint((Baseline + mapping.offsetY) * mapping.yPixelsPerUnit + mapping.originY));
  PaintFilledCurve(drawer, Points, base, colour, FillOpacity, LineOpacity, LineWidth);
}
