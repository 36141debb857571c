/*
 * Turns one or two ring buffers into pixel points and paints them as fill, lines and markers.
 * Unroll copies each source into a linear array, and Paint reads just those copies, so new data or
 * a changed ring start shows only after another Unroll. Paint then has MakePoints build the point
 * lists and draws them in the order fill, line, markers, so that later parts lie on top.
 */
#include "params/ZHistoryGraph.h"

#include <cmath>

#include "platform/vector/ZVectorCopy.h"

ZHistoryGraph::~ZHistoryGraph() = default;

void ZHistoryGraph::Unroll() {
  for (int32_t k = 0; k < 2; ++k) {
    const ZAlignedArray<float>* source = sources_[k];
    // A curve without a source keeps whatever values it had before.
    if (source == nullptr) continue;
    ZAlignedArray<float>& values = values_[k];
    const int32_t length = source->Count();
    if (length <= 0) {
      values.SetCount(1);
      values[0] = 0.0f;
      continue;
    }
    values.SetCount(length);
    const int32_t s = ringStarts_[k];
    // With length 8 and start 3, entries 3 to 7 land at 0 to 4 and entries 0 to 2 at 5 to 7. A
    // start of 0 or outside the array means a plain copy.
    if (s > 0 && s < length) {
      zvec::Copy(source->Data() + s, values.Data(), length - s);
      zvec::Copy(source->Data(), values.Data() + (length - s), s);
    } else {
      zvec::Copy(source->Data(), values.Data(), length);
    }
  }
}

void ZHistoryGraph::MakePoints(int32_t curve, int32_t n, int32_t left, double step, double shift, bool withMarkers,
                               double floorRow) {
  ZPointFArray& points = points_[curve];
  points.SetCount(n);
  const float* values = values_[curve].Data();
  // y0 can be above y1, so the limits are sorted before clamping.
  const double lo = y0 < y1 ? y0 : y1;
  const double hi = y0 < y1 ? y1 : y0;
  for (int32_t i = 0; i < n; ++i) {
    double v = values[i];
    v = v < lo ? lo : (v > hi ? hi : v);
    const double y = mapping.MapY(v) + shift;
    points[i] = ZPointF{left + i * step, y};
    // Both sides are rounded with rint, which makes the exact comparison with floorRow valid.
    if (withMarkers && std::rint(y) != floorRow) markers_.Add(ZPointF{static_cast<double>(left + i), std::rint(y)});
  }
}

namespace {

constexpr ZPoint kNoOrigin{0, 0};

// A round marker of a size (its diameter) centred on the rounded point. A
// circle of radius 0 draws nothing, so a marker below 2 pixels is the one
// pixel.
void PaintMarker(ZDrawer& drawer, ZPointF at, int32_t size, ZColor color) {
  const ZPoint centre{static_cast<int32_t>(std::lrint(at.x)), static_cast<int32_t>(std::lrint(at.y))};
  if (size < 2) {
    drawer.FillRectangle(ZRect{centre.x, centre.y, centre.x, centre.y}, color, kDrawAlphaBlend);
  } else {
    drawer.FillCircle(centre, size / 2, color, kDrawAlphaBlend);
  }
}

ZColor WithAlpha(ZColor color, double alpha) {
  // The cap comes before the cast because a larger number does not fit in eight bits: 1.5 * 200
  // gives 300 and is stored as 255.
  color.SetAlpha(static_cast<uint8_t>(alpha < 255.0 ? alpha : 255.0));
  return color;
}

}  // namespace

void ZHistoryGraph::Paint(ZGraphView& v, ZDrawer& drawer) {
  const ZRect saved = drawer.GetClipRect();
  const ZRect area = ZRect::Intersect(saved, v.plot);
  if (area.IsEmpty()) return;
  drawer.SetClipRect(area);

  const int32_t left = v.plot.left;
  // The plot's right edge is inclusive, hence the + 1. A width of 300 with 120 values gives a step
  // of 2.5; with no values the step is 1, which avoids a division by zero.
  const int32_t w = v.plot.right + 1 - left;
  int32_t n = values_[0].Count() < w ? values_[0].Count() : w;
  // Both band curves are cut to the shorter one, so neither values array is read past its end.
  if (band_ && values_[1].Count() < n) n = values_[1].Count();
  const double step = n < 1 ? 1.0 : static_cast<double>(w) / n;
  const double floorRow = std::rint(mapping.MapY(floor));
  // MakePoints appends markers, so those of the previous paint must go first.
  markers_.SetCount(0);
  MakePoints(0, n, left, step, 0.0, markerAlpha > 0.0f, floorRow);
  if (band_) MakePoints(1, n, left, step, -2.0, false, floorRow);

  const ZColor color = GetDrawColor(v, drawer);
  const double a = color.Alpha();
  if (fillAlpha > 1e-10f) {
    const ZColor fill = WithAlpha(color, fillAlpha * a);
    if (band_) {
      drawer.PaintHorizontalIntervalGraph(points_[0], points_[1], fill, kDrawAlphaBlend, kNoOrigin);
    } else {
      drawer.PaintHorizontalGraph(points_[0], static_cast<int32_t>(floorRow), fill, fill, kDrawAlphaBlend, kNoOrigin);
    }
  }
  if (lineAlpha > 1e-10f) {
    const ZColor line = WithAlpha(color, lineAlpha * a);
    const ZPen pen{line, lineWidth > 1 ? drawer.ScaleX(lineWidth) : lineWidth, kDrawAlphaBlend};
    drawer.PaintHorizontalPolyLine(points_[0], pen, kNoOrigin);
    if (band_) drawer.PaintHorizontalPolyLine(points_[1], pen, kNoOrigin);
  }
  if (markerAlpha > 1e-10f) {
    const ZColor marker = WithAlpha(color, a * markerAlpha);
    const int32_t size = drawer.ScaleX(markerSize);
    for (const ZPointF& p : markers_) PaintMarker(drawer, p, size, marker);
  }
  drawer.SetClipRect(saved);
}
