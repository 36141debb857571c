/*
 * Maps the marker value through the horizontal zoom to a pixel column and draws it with its fading
 * side lines. The value, zoom and colour are all read after PaintEvent returns, so a listener's
 * changes show in the same paint.
 */
#include "gui/graphedit/ZMarkerGraph.h"

#include <cmath>

void ZMarkerGraph::Paint(ZGraphView& view, ZDrawer& drawer) {
  ZMarkerGraphPaint paint{nullptr, this};
  PaintEvent.ExecuteImmediately(&paint);
  const ZColor colour = GetDrawColor(view, drawer);
  ZPen pen;
  pen.color = colour;
  pen.width = ScaledWidth ? drawer.ScaleX(3) : 1;
  const ZRect& p = view.plot;
  const double xmin = view.zoomXStart != nullptr ? *view.zoomXStart : 0.0;
  const double xmax = view.zoomXEnd != nullptr ? *view.zoomXEnd : 1.0;
  if (MarkerCount == 0) return;
  const double v = Shown();
  // Written as a negated range test so that a NaN value is refused too. With a zoom of 0.5..1 on a
  // plot from 0 to 200, 0.75 lands at x = 100.
  if (!(v >= xmin && v <= xmax) || !(xmax > xmin)) return;
  const double x = (v - xmin) * (p.right - p.left) * (1.0 / (xmax - xmin)) + p.left;
  const auto line = [&](double at, ZPen with) {
    if (WholePixels) {
      const auto c = static_cast<int32_t>(std::lround(at));
      drawer.Line(ZPoint{c, p.top}, ZPoint{c, p.bottom}, with);
    } else {
      drawer.LineToF(ZPointF{at, static_cast<double>(p.top)}, ZPointF{at, static_cast<double>(p.bottom)}, with);
      drawer.LineToF();
    }
  };
  const double at = WholePixels ? std::round(x) : x;
  line(at, pen);
  ZPen side;
  for (int32_t j = 1; j < LeftFades; ++j) {
    side.color = colour;
    side.color.SetAlpha(static_cast<uint8_t>(colour.Alpha() / (j + 1)));
    line(at - j, side);
  }
  for (int32_t j = 1; j < RightFades; ++j) {
    side.color = colour;
    side.color.SetAlpha(static_cast<uint8_t>(colour.Alpha() / (j + 1)));
    line(at + j, side);
  }
}
